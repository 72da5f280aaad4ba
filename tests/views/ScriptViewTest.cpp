// The script pane and its view: margin width and line numbers, the four marks, update hints,
// the current-line keys, clicks and wheel, the context menu, the tips with their hover
// rectangle and evaluation round trip, go to line, bookmarks, list activation, options change,
// the fixed font for a face the machine lacks. Sizes come from the pane's font, never as numbers.
#include "ScriptPaneFixture.h"
#include "doc/DebuggerCommands.h"
#include "platform/Events.h"
#include "ui/MessageBox.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "views/ImageList.h"
#include "views/ScriptView.h"
#include "views/ValueTip.h"
#include "views/ViewUtil.h"
#include "views/WatchListView.h"
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {
struct ScriptViewTest : ScriptPaneTest {
    void TearDown() override { SetBeepHook(nullptr); }
    // n numbered lines "line <i>", shown with a viewport of 20 rows of the pane's font.
    void Show(int n, int rows = 20)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i)
            lines.push_back("line " + std::to_string(i));
        doc.SetLines(lines);
        world.settings->m_fileState.nLineCount = n;
        ShowWindowWithViewport(frame, Pane(), 400, rows * Row());
        ASSERT_EQ(Pane().GetPageLines(), rows);
    }
    // The pane's row height and character width in pixels, and the width of a text in its font.
    int Row() { return Pane().GetLineHeight(); }
    int Col() { return Pane().GetCharWidth(); }
    int Advance(const QString& text) { return QFontMetrics(Pane().GetViewFont()).horizontalAdvance(text); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&Pane(), Qt::Key(key), mods); }
    void Click(int x, int y) { QTest::mouseClick(Pane().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    void Wheel(int delta)
    {
        QWheelEvent e(QPointF(50, 50), QPointF(Pane().viewport()->mapToGlobal(QPoint(50, 50))), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Pane().viewport(), &e);
        QCoreApplication::sendPostedEvents(&Pane());
    }
};
}

TEST_F(ScriptViewTest, EmptyScriptHasNoCurrentLineUntilALineArrives)
{
    world.settings->SetLineNumbers(true);
    Show(0);
    EXPECT_EQ(Pane().GetLineCount(), 0);
    EXPECT_EQ(Pane().m_nCurLine, -1);
    EXPECT_EQ(frame.nLinePane, -1);
    const int lm = Pane().GetLeftMarginWidth();
    const QImage img = Pane().viewport()->grab().toImage();
    const QColor margin = img.pixelColor(1, 1);
    EXPECT_TRUE(AllPixels(img, QRect(0, 0, lm, img.height()), margin)) << "no line numbers, no marks";
    doc.SetLines({"print 1;"});
    Pane().viewport()->repaint();
    EXPECT_EQ(Pane().m_nCurLine, 0);
    EXPECT_EQ(frame.nLinePane, 0);
}

TEST_F(ScriptViewTest, MarginWidthFollowsTheLineCountWhenNumbersAreShown)
{
    Show(9);
    EXPECT_EQ(Pane().GetLeftMarginWidth(), 20) << "the mark width";
    ProcessEvents();
    std::vector<QRect> painted;
    struct Filter : QObject {
        std::vector<QRect>* p;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                p->push_back(static_cast<QPaintEvent*>(e)->rect());
            return false;
        }
    } filter;
    filter.p = &painted;
    Pane().viewport()->installEventFilter(&filter);
    world.settings->SetLineNumbers(true);
    // "   9 " is five characters, wider than the marks; "   10 " six.
    ASSERT_GT(Advance("   9 "), 20);
    EXPECT_EQ(Pane().GetLeftMarginWidth(), Advance("   9 "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.empty(); }, 1000));
    EXPECT_EQ(painted.front(), Pane().viewport()->rect()) << "a changed width repaints the whole pane";
    ProcessEvents();
    painted.clear();
    EXPECT_EQ(Pane().GetLeftMarginWidth(), Advance("   9 "));
    ProcessEvents();
    EXPECT_TRUE(painted.empty()) << "an unchanged width repaints nothing";
    Pane().viewport()->removeEventFilter(&filter);
    doc.SetLines(std::vector<std::string>(10, "x"));
    EXPECT_EQ(Pane().GetLeftMarginWidth(), Advance("   10 "));
    world.settings->SetLineNumbers(false);
    EXPECT_EQ(Pane().GetLeftMarginWidth(), 20) << "numbers off: 9 and 10 lines alike";
}

TEST_F(ScriptViewTest, LineNumbersAreRightAlignedInTheirColours)
{
    world.settings->SetLineNumbers(true);
    world.settings->SetColors(ccLineNumbers, RGB(255, 0, 0), RGB(255, 255, 0));
    Show(12);
    const int lm = Pane().GetLeftMarginWidth(), row = Row(), col = Col();
    ASSERT_EQ(lm, Advance("   12 "));
    const QImage img = Pane().viewport()->grab().toImage();
    auto red = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    // Row 0: "1 " ends at the margin's edge, so the 1 is in the column two from the edge; row 9:
    // "10 " starts a column further left.
    EXPECT_TRUE(AnyPixel(img, QRect(lm - 2 * col, 0, col, row), red));
    EXPECT_FALSE(AnyPixel(img, QRect(20, 0, lm - 2 * col - 20, row), red));
    EXPECT_TRUE(AnyPixel(img, QRect(lm - 3 * col, 9 * row, col, row), red));
    EXPECT_TRUE(SameColor(img.pixelColor(lm - 3, row - 1), Qt::yellow));
    EXPECT_TRUE(SameColor(img.pixelColor(lm - 3, 12 * row + 5), Qt::yellow)) << "the margin below the text";
}

TEST_F(ScriptViewTest, MarksOfBookmarksBreakpointsAndTheCurrentLine)
{
    world.settings->ToggleBookmark(1);
    world.settings->SetBreakpoint(3, DEFAULT_CONDITION);   // 1-based: line index 2
    world.settings->ToggleBookmark(4);
    world.settings->SetBreakpoint(5, "$x");
    world.settings->SetBreakpoint(7, "$n > 3");
    Show(10);
    Pane().m_nCurLine = 4;
    constexpr unsigned kBookmark = 1u << MARK_BOOKMARK, kPlain = 1u << MARK_BREAKPOINT;
    constexpr unsigned kConditional = 1u << MARK_CONDITIONAL_BREAKPOINT, kCurrent = 1u << MARK_CURRENT_LINE;
    struct Case {
        int line;
        unsigned marks;
    } cases[] = {{0, 0}, {1, kBookmark}, {2, kPlain}, {3, 0}, {4, kBookmark | kConditional | kCurrent},
                 {6, kConditional}, {10, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Pane().GetLeftMarks(c.line), c.marks) << "line " << c.line;
    // Both breakpoints are red discs; only the conditional one carries a white question mark
    // (looked for inside the disc: the margin around it may be near white).
    const QImage img = Pane().viewport()->grab().toImage();
    auto red = [](QColor c) { return c.red() > 200 && c.green() < 100; };
    auto white = [](QColor c) { return c.red() > 230 && c.green() > 230 && c.blue() > 230; };
    auto disc = [&](QRect cell) {
        QRect box;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (red(img.pixelColor(x, y)))
                    box |= QRect(x, y, 1, 1);
        return box.adjusted(1, 1, -1, -1);
    };
    const QRect plain = disc(QRect(0, 2 * Row(), 20, Row())), conditional = disc(QRect(0, 6 * Row(), 20, Row()));
    ASSERT_FALSE(plain.isEmpty()) << "the breakpoint is drawn";
    ASSERT_FALSE(conditional.isEmpty()) << "the conditional breakpoint is drawn";
    EXPECT_FALSE(AnyPixel(img, QRect(0, 3 * Row(), 20, Row()), red));
    EXPECT_FALSE(AnyPixel(img, plain, white));
    EXPECT_TRUE(AnyPixel(img, conditional, white));
}

TEST_F(ScriptViewTest, UpdateHints)
{
    Show(100);
    // The first hint 3 moves to the debugger's line (none here: the pane clamps to line 0).
    view->OnUpdate(nullptr, HINT_CURRENT_LINE, nullptr);
    EXPECT_FALSE(view->m_bGotoDebuggerLine);
    Pane().GetLineCount();
    EXPECT_EQ(Pane().m_nCurLine, 0);
    struct Step {
        const char* name;
        int cur;          // set before the hint; -1 keeps it
        bool bShow;       // RequestShowCurrentLine first
        long hint;
        int curAfter, topAfter;
    } steps[] = {
        {"hint 4 scrolls the current line just into view", 90, false, HINT_SHOW_CURRENT, 90, 71},
        {"hint 3 without a request only repaints the margin", 10, false, HINT_CURRENT_LINE, 10, 71},
        {"hint 3 after a show request", 10, true, HINT_CURRENT_LINE, 10, 10},
        {"the request is used up", 50, false, HINT_CURRENT_LINE, 50, 10},
        {"hint 1: new text starts at line 0", 50, false, HINT_NEW_TEXT, 0, 10},
        {"hint 0 repaints", -1, false, HINT_REPAINT, 0, 10},
        {"hint 2 repaints the margin", -1, false, HINT_MARGIN, 0, 10},
    };
    for (const Step& s : steps) {
        if (s.cur >= 0)
            Pane().m_nCurLine = s.cur;
        if (s.bShow)
            view->RequestShowCurrentLine();
        view->OnUpdate(nullptr, s.hint, nullptr);
        EXPECT_EQ(Pane().m_nCurLine, s.curAfter) << s.name;
        EXPECT_EQ(Pane().GetTopLine(), s.topAfter) << s.name;
    }
    view->SetCurrentLine(60);
    EXPECT_EQ(Pane().m_nCurLine, 60);
    EXPECT_EQ(Pane().GetTopLine(), 46) << "the 12 %/25 % band: a quarter page above the bottom";
}

TEST_F(ScriptViewTest, CurrentLineKeys)
{
    Show(100);
    const int col = Col();
    struct Case {
        const char* name;
        int cur, top;   // before
        int key;
        Qt::KeyboardModifiers mods;
        int curAfter, topAfter, hAfter;
    } cases[] = {
        {"down", 5, 0, Qt::Key_Down, Qt::NoModifier, 6, 0, 0},
        {"down scrolls the line just into view", 19, 0, Qt::Key_Down, Qt::NoModifier, 20, 1, 0},
        {"down on the last line still notifies", 99, 0, Qt::Key_Down, Qt::NoModifier, 99, 80, 0},
        {"up at the top", 0, 0, Qt::Key_Up, Qt::NoModifier, 0, 0, 0},
        {"page down moves top and line", 5, 0, Qt::Key_PageDown, Qt::NoModifier, 25, 20, 0},
        {"end", 5, 0, Qt::Key_End, Qt::NoModifier, 99, 80, 0},
        {"home", 50, 40, Qt::Key_Home, Qt::NoModifier, 0, 0, 0},
        {"ctrl end: last line one row above the bottom", 5, 0, Qt::Key_End, Qt::ControlModifier, 5, 81, 0},
        {"ctrl down moves only the top", 5, 0, Qt::Key_Down, Qt::ControlModifier, 5, 1, 0},
        {"ctrl page up", 5, 30, Qt::Key_PageUp, Qt::ControlModifier, 5, 10, 0},
        {"right: ten characters", 5, 0, Qt::Key_Right, Qt::NoModifier, 5, 0, 10 * col},
        {"ctrl right: the same", 5, 0, Qt::Key_Right, Qt::ControlModifier, 5, 0, 10 * col},
    };
    for (const Case& c : cases) {
        Pane().m_nCurLine = c.cur;
        Pane().OnVScrollTo(SB_THUMBPOSITION, c.top);
        Pane().OnHScrollTo(SB_LEFT, 0);
        Key(c.key, c.mods);
        EXPECT_EQ(Pane().m_nCurLine, c.curAfter) << c.name;
        EXPECT_EQ(Pane().GetTopLine(), c.topAfter) << c.name;
        EXPECT_EQ(Pane().GetHScrollPos(), c.hAfter) << c.name;
    }
    EXPECT_EQ(frame.nLinePane, Pane().m_nCurLine);
}

TEST_F(ScriptViewTest, KeysDoNothingWithoutLines)
{
    Show(0);
    Key(Qt::Key_Down);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Pane().m_nCurLine, -1);
    EXPECT_EQ(Pane().GetTopLine(), 0);
}

TEST_F(ScriptViewTest, ClicksSelectTheLineUnderThePointer)
{
    Show(5);
    Pane().OnHScrollTo(SB_LEFT, 0);
    Click(100, 3 * Row() + 4);
    EXPECT_EQ(Pane().m_nCurLine, 3);
    EXPECT_EQ(frame.nLinePane, 3);
    Click(100, 12 * Row());
    EXPECT_EQ(Pane().m_nCurLine, 4) << "below the text: the last line";
    doc.SetLines({});
    Click(100, 10);
    EXPECT_EQ(Pane().m_nCurLine, -1);
}

TEST_F(ScriptViewTest, WheelAccumulatesUntilARowIsDue)
{
    Show(100);
    Pane().OnVScrollTo(SB_THUMBPOSITION, 50);
    world.settings->m_nWheelLines = 1;
    Wheel(60);
    EXPECT_EQ(Pane().GetTopLine(), 50);
    Wheel(60);
    EXPECT_EQ(Pane().GetTopLine(), 49) << "one row up on the second half notch";
    world.settings->m_nWheelLines = 3;
    Wheel(-120);
    EXPECT_EQ(Pane().GetTopLine(), 52);
    Wheel(-40);
    EXPECT_EQ(Pane().GetTopLine(), 53);
    EXPECT_EQ(Pane().m_nWheelAccum, 0);
    Wheel(-30);
    EXPECT_EQ(Pane().m_nWheelAccum, -90);
    EXPECT_EQ(Pane().m_nCurLine, 0) << "the wheel never moves the current line";
}

TEST_F(ScriptViewTest, ContextMenuAtTheMenuKeyGoesToTheFrame)
{
    Show(10);
    QPoint shownAt;
    QStringList texts;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        shownAt = menu->pos();
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        for (QAction* a : menu->actions())
            if (a->text() == "Toggle &bookmark")
                menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(200, 100), Pane().viewport()->mapToGlobal(QPoint(200, 100)));
    QCoreApplication::sendEvent(Pane().viewport(), &e);
    EXPECT_EQ(shownAt, Pane().viewport()->mapToGlobal(QPoint(4, 4)));
    EXPECT_TRUE(texts.contains("&Run to cursor"));
    EXPECT_TRUE(texts.contains("&Go to line..."));
    EXPECT_EQ(frame.executed, std::vector<UINT>({ID_EDIT_TOGGLE_BOOKMARK}));
}

TEST_F(ScriptViewTest, BreakpointTipsAndTheHoverRectangle)
{
    world.settings->SetBreakpointTips(true);
    world.settings->SetBreakpoint(1, "1");
    world.settings->SetBreakpoint(2, "11");
    world.settings->SetBreakpoint(3, "");
    Show(5);
    const QString bp = LoadQString(50033);
    const int row = Row(), mid = Row() / 2;   // mid: half a row down
    struct Case {
        const char* name;
        QPoint pt;
        QString text;
    } cases[] = {
        {"unconditional", {5, mid}, bp + LoadQString(50030)},
        {"condition 11", {5, row + mid}, bp + LoadQString(50031) + "11" + LoadQString(50029)},
        {"empty condition", {5, 2 * row + mid}, bp + LoadQString(50031) + LoadQString(50029)},
        {"no breakpoint", {5, 3 * row + mid}, QString()},
        {"over the text", {100, mid}, QString()},
        {"below the text", {5, 6 * row + mid}, QString()},
        {"outside the pane", {5, -4}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pane().GetTipText(c.pt), c.text) << c.name;
    world.settings->SetBreakpointTips(false);
    EXPECT_EQ(Pane().GetTipText({5, mid}), QString()) << "tips off";

    const QPoint pt(50, 20);
    Pane().GetTipText(pt);
    EXPECT_EQ(Pane().GetHoverRect(), QRect(47, 17, 6, 6));
    Move(QPoint(47, 17));
    EXPECT_EQ(Pane().GetHoverRect(), QRect(47, 17, 6, 6)) << "left and top edges are inside";
    Move(QPoint(53, 20));
    EXPECT_TRUE(Pane().GetHoverRect().isEmpty()) << "the right edge is outside";
}

// A tip is offered for a variable the line reads, as the colourer sees it (VariableNames.h):
// not for a format in a string, nor in a comment; an element with its subscript.
TEST_F(ScriptViewTest, VariableTipsFollowTheColourersReadingOfTheLine)
{
    world.settings->SetVariableTips(true);
    Show(1);
    const std::string line = "printf \"%d items\", $h{$k}; # $c";
    doc.SetLines({line});
    Pane().OnHScrollTo(SB_LEFT, 0);
    const struct {
        const char* name;
        const char* under;   // the text whose first character the pointer is on
        std::string expr;    // empty: no tip
    } cases[] = {
        {"a format in a string is text", "%d", ""},
        {"an element", "$h", "$h{$k}"},
        {"the variable in its subscript", "$k", "$k"},
        {"a comment", "$c", ""},
    };
    for (const auto& c : cases) {
        const int col = int(line.find(c.under));
        const QPoint pt(Pane().GetLeftMarginWidth() + col * Col() + Col() / 2, Row() / 2);
        int nStart = 0, nEnd = 0;
        EXPECT_EQ(Pane().VariableAt(0, col, nStart, nEnd), c.expr) << c.name;
        doc.taken.clear();
        EXPECT_EQ(Pane().GetTipText(pt), QString()) << c.name << ": nothing known yet";
        QCoreApplication::sendPostedEvents(&Pane());
        EXPECT_EQ(doc.Evaluated(), c.expr.empty() ? std::vector<std::string>() : std::vector<std::string>{c.expr})
            << c.name;
    }
}

TEST_F(ScriptViewTest, VariableTipEvaluatesOnceThenShowsTheCachedValue)
{
    world.settings->SetVariableTips(true);
    Show(3);
    doc.SetLines({"my $total = $a + $b;", "", ""});
    Pane().OnHScrollTo(SB_LEFT, 0);
    const int lm = Pane().GetLeftMarginWidth(), col = Col(), mid = Row() / 2;
    const QPoint pt(lm + 5 * col + 3, mid);   // over "total"
    EXPECT_EQ(Pane().GetTipText(pt), QString()) << "not known yet";
    EXPECT_EQ(Pane().GetTipExpression(), "$total");
    QCoreApplication::sendPostedEvents(&Pane());
    EXPECT_EQ(doc.Evaluated(), std::vector<std::string>({"$total"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pane().GetValueTip() && Pane().GetValueTip()->isVisible(); }, 1000));
    EXPECT_EQ(Pane().GetValueTip()->GetText(), "$total = 42");
    EXPECT_EQ(Pane().GetTipText(pt), "$total = 42") << "from the document's cache";
    QCoreApplication::sendPostedEvents(&Pane());
    EXPECT_EQ(doc.Evaluated().size(), 1u) << "no second evaluation";

    // Busy debugger: the evaluation waits for the next request.
    doc.MakeBusy();
    Pane().GetTipText(QPoint(lm + 13 * col + 3, mid));   // over "$a"
    EXPECT_EQ(Pane().GetTipExpression(), "$a");
    QCoreApplication::sendPostedEvents(&Pane());
    EXPECT_EQ(doc.Evaluated().size(), 1u);
}

// The tip shows the value's text as it is: markup is text, bytes that are not UTF-8 are
// escaped, and it is drawn in the pane's own fixed-pitch font, sized to that text.
TEST_F(ScriptViewTest, TipTextIsPlainTextInThePanesFontWithInvalidUtf8Escaped)
{
    world.settings->SetVariableTips(true);
    const struct {
        const char* name;
        std::string value;
        QString shown;
    } cases[] = {
        {"markup", "<b>1</b>", "$x = <b>1</b>"},
        {"valid UTF-8", "\"caf\xc3\xa9\"", QString::fromUtf8("$x = \"caf\xc3\xa9\"")},
        {"invalid UTF-8", "\"a\xff\xc3\"", "$x = \"a\\x{ff}\\x{c3}\""},
    };
    Show(1);
    doc.SetLines({"$x"});
    const QPoint pt(Pane().GetLeftMarginWidth() + 3, Row() / 2);
    for (const auto& c : cases) {
        doc.value = c.value;
        doc.SetWatches(std::string());   // forgets the cached tip
        QHelpEvent e(QEvent::ToolTip, pt, Pane().viewport()->mapToGlobal(pt));
        QCoreApplication::sendEvent(Pane().viewport(), &e);
        QCoreApplication::sendPostedEvents(&Pane());
        const CValueTip* pTip = Pane().GetValueTip();
        ASSERT_TRUE(pTip && pTip->isVisible()) << c.name;
        EXPECT_EQ(pTip->GetText(), c.shown) << c.name;
        EXPECT_EQ(pTip->font().family(), Pane().GetViewFont().family()) << c.name;
        const QFontMetrics fm(Pane().GetViewFont());
        EXPECT_EQ(pTip->GetLayout().size.height(), fm.lineSpacing()) << c.name;
        EXPECT_NEAR(pTip->GetLayout().size.width(), fm.horizontalAdvance(c.shown), 1) << c.name;
        EXPECT_EQ(pTip->size(), pTip->GetLayout().size + QSize(2, 2) * CValueTip::Margin) << c.name;
    }
    // Gone when the pointer leaves the pane.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Pane().viewport(), &leave);
    EXPECT_FALSE(Pane().GetValueTip()->isVisible());
}

// A long value wraps at the tip's width, anywhere when it has no spaces, and a value of more
// lines than the tip's height is cut with a line that says how many were left out.
TEST_F(ScriptViewTest, TipLayoutWrapsAtItsWidthAndIsCutAtItsHeight)
{
    const QFont font = Pane().GetViewFont();
    const QFontMetrics fm(font);
    const int nChars = 40;   // per line of the tip
    const int nMaxWidth = fm.horizontalAdvance(QString(nChars, u'x'));
    const int nMaxHeight = 10 * fm.lineSpacing();

    const QString unbroken(nChars * 5 / 2, u'y');
    const CTipLayout wrapped = LayOutTipText(unbroken, font, nMaxWidth, nMaxHeight);
    ASSERT_EQ(wrapped.lines.size(), 3) << "two and a half lines' worth";
    EXPECT_EQ(wrapped.lines.join(QString()), unbroken);
    EXPECT_EQ(wrapped.lines[0].size(), nChars);
    EXPECT_LE(wrapped.size.width(), nMaxWidth);
    EXPECT_EQ(wrapped.size.height(), 3 * fm.lineSpacing());
    EXPECT_EQ(wrapped.nLinesLeft, 0);

    // Short lines keep their line ends; the widest sets the width.
    const CTipLayout lines = LayOutTipText("ab\nabcdef\n", font, nMaxWidth, nMaxHeight);
    EXPECT_EQ(lines.lines, QStringList({"ab", "abcdef", ""}));
    EXPECT_NEAR(lines.size.width(), fm.horizontalAdvance("abcdef"), 1);

    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << QString::number(i);
    const CTipLayout cut = LayOutTipText(many.join(u'\n'), font, nMaxWidth, nMaxHeight);
    EXPECT_EQ(cut.size.height(), nMaxHeight);
    ASSERT_EQ(cut.lines.size(), 10);
    EXPECT_EQ(cut.lines[8], "8");
    EXPECT_EQ(cut.nLinesLeft, 25 - 9);
    EXPECT_EQ(cut.lines[9], FormatString1(50602, QString::number(25 - 9)));

    // The screen part: two thirds of the width, half of the height, frame included.
    const QSize screen(1200, 900);
    EXPECT_EQ(CValueTip::MaxTextSize(screen) + QSize(2, 2) * CValueTip::Margin, QSize(800, 450));
}

TEST_F(ScriptViewTest, DebuggerLineMovesTheViewOnceAndIsMarked)
{
    Show(100);
    doc.SetCurrentLine(50);
    EXPECT_EQ(Pane().m_nCurLine, 49);
    EXPECT_EQ(Pane().GetTopLine(), 35) << "a quarter page above the bottom";
    EXPECT_EQ(Pane().GetLeftMarks(49), (1u << MARK_CURRENT_LINE) | (1u << MARK_EXECUTION_POINT));
    Pane().m_nCurLine = 10;
    doc.SetCurrentLine(50);
    EXPECT_EQ(Pane().m_nCurLine, 10) << "the second hint 3 only repaints the margin";
    EXPECT_EQ(Pane().GetTopLine(), 35);
    EXPECT_EQ(Pane().GetLeftMarks(49), 1u << MARK_EXECUTION_POINT);
    const QImage img = Pane().viewport()->grab().toImage();
    EXPECT_TRUE(AnyPixel(img, QRect(0, (49 - 35) * Row(), 20, Row()), [](QColor c) {
        return c.red() > 200 && c.green() > 150 && c.blue() < 120;
    })) << "the execution point's arrow";
    view->RequestGotoDebuggerLine();
    doc.SetCurrentLine(90);
    EXPECT_EQ(Pane().m_nCurLine, 89);
    EXPECT_EQ(Pane().GetTopLine(), 75);
    // The debugger stops in another file (new text) without a command that follows it, as an
    // advance does: its line still comes into view, arrow and all.
    Pane().m_nCurLine = 10;
    view->OnUpdate(nullptr, HINT_NEW_TEXT, nullptr);
    doc.SetCurrentLine(60);
    EXPECT_EQ(Pane().m_nCurLine, 59);
    EXPECT_LE(Pane().GetTopLine(), 59);
    EXPECT_GT(Pane().GetTopLine() + Pane().GetPageLines(), 59);
}

// A stop moves the arrow and the caret by a row: the margin cells of the two rows are repainted,
// not the whole margin, and what is on screen is what a full repaint shows.
TEST_F(ScriptViewTest, AStopRepaintsTheMarginCellsWhoseMarksChanged)
{
    world.settings->SetLineNumbers(true);
    Show(100);
    view->RequestGotoDebuggerLine();
    doc.SetCurrentLine(10);
    ProcessEvents();
    const int top = Pane().GetTopLine();
    auto cell = [&](int line) { return QRect(0, (line - top) * Row(), Pane().GetLeftMarginWidth(), Row()); };
    PaintRecorder recorder(Pane().viewport());
    view->RequestGotoDebuggerLine();
    doc.SetCurrentLine(11);
    ProcessEvents();
    ASSERT_EQ(Pane().GetTopLine(), top);
    EXPECT_EQ(recorder.painted, QRegion(cell(9)) | cell(10));
    EXPECT_TRUE(ShowsWhatItPaints(Pane().viewport()));

    recorder.painted = QRegion();
    world.settings->ToggleBookmark(14);
    view->OnUpdate(nullptr, HINT_MARGIN, nullptr);
    ProcessEvents();
    EXPECT_EQ(recorder.painted, QRegion(cell(14))) << "a new bookmark";
    recorder.painted = QRegion();
    view->OnUpdate(nullptr, HINT_MARGIN, nullptr);
    ProcessEvents();
    EXPECT_TRUE(recorder.painted.isEmpty()) << "no mark changed";
    EXPECT_TRUE(ShowsWhatItPaints(Pane().viewport()));
}

// A step is taken and stops again before the frame shows the script running: the arrow of the
// last stop is never repainted grey and back; a run that lasts greys it once the frame says so.
TEST_F(ScriptViewTest, TheArrowGreysOnlyOnceTheRunIsShown)
{
    Show(100);
    doc.SetCurrentLine(10);
    ProcessEvents();
    const int top = Pane().GetTopLine();
    auto cell = [&](int line) { return QRect(0, (line - top) * Row(), Pane().GetLeftMarginWidth(), Row()); };
    constexpr unsigned kArrow = 1u << MARK_EXECUTION_POINT, kGrey = 1u << MARK_LAST_STOP;
    PaintRecorder recorder(Pane().viewport());
    doc.SetCommand(DBG_EXEC_3);
    doc.SetCommand(std::string());   // taken: the script runs
    ASSERT_EQ(doc.GetRunState(), RunState::Running);
    ProcessEvents();
    EXPECT_EQ(Pane().GetLeftMarks(9) & (kArrow | kGrey), kArrow);
    EXPECT_TRUE(recorder.painted.isEmpty()) << "nothing shown running yet";

    Pane().SetRunShown(true);
    ProcessEvents();
    EXPECT_EQ(Pane().GetLeftMarks(9) & (kArrow | kGrey), kGrey);
    EXPECT_EQ(recorder.painted, QRegion(cell(9)));
    EXPECT_TRUE(ShowsWhatItPaints(Pane().viewport()));

    Pane().SetRunShown(false);
    doc.SetCurrentLine(11);
    ProcessEvents();
    EXPECT_EQ(Pane().GetLeftMarks(10) & (kArrow | kGrey), kArrow);
    EXPECT_EQ(Pane().GetLeftMarks(9) & (kArrow | kGrey), 0u);
}

TEST_F(ScriptViewTest, GoToLine)
{
    Show(100);
    CCmdUI ui;
    ui.m_nID = ID_EDIT_GOTO_LINE;
    view->OnCmdMsg(ID_EDIT_GOTO_LINE, &ui);
    EXPECT_FALSE(ui.m_bEnabled) << "no dialog supplied";
    std::vector<std::pair<int, int>> asked;   // (line, count)
    CScriptView::SetGotoLineDialog([&](QWidget* pParent, int& nLine, int nCount) {
        EXPECT_EQ(pParent, view);
        asked.push_back({nLine, nCount});
        nLine = 49;
        return true;
    });
    Pane().m_nCurLine = 3;
    ASSERT_TRUE(view->OnCmdMsg(ID_EDIT_GOTO_LINE, nullptr));
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{3, 100}}));
    EXPECT_EQ(Pane().m_nCurLine, 49);
    EXPECT_EQ(Pane().GetTopLine(), 30) << "scrolled just into view";
    view->OnCmdMsg(ID_EDIT_GOTO_LINE, &ui);
    EXPECT_TRUE(ui.m_bEnabled);
    CScriptView::SetGotoLineDialog([](QWidget*, int& nLine, int) {
        nLine = 7;
        return false;
    });
    view->OnCmdMsg(ID_EDIT_GOTO_LINE, nullptr);
    EXPECT_EQ(Pane().m_nCurLine, 49) << "cancelled";
    doc.SetLines({});
    view->OnCmdMsg(ID_EDIT_GOTO_LINE, &ui);
    EXPECT_FALSE(ui.m_bEnabled) << "no lines, no go to line";
    CScriptView::SetGotoLineDialog(nullptr);
}

TEST_F(ScriptViewTest, Bookmarks)
{
    std::vector<UINT> beeps;
    SetBeepHook([&](UINT n) { beeps.push_back(n); });
    Show(100);
    view->OnCmdMsg(ID_EDIT_NEXT_BOOKMARK, nullptr);
    EXPECT_EQ(beeps, std::vector<UINT>({MB_ICONASTERISK}));
    EXPECT_EQ(Pane().m_nCurLine, 0);
    Pane().m_nCurLine = 70;
    view->OnCmdMsg(ID_EDIT_TOGGLE_BOOKMARK, nullptr);
    Pane().m_nCurLine = 5;
    view->OnCmdMsg(ID_EDIT_TOGGLE_BOOKMARK, nullptr);
    EXPECT_EQ(world.settings->GetBookmarks(), std::vector<int>({5, 70}));
    view->OnCmdMsg(ID_EDIT_NEXT_BOOKMARK, nullptr);
    EXPECT_EQ(Pane().m_nCurLine, 70);
    EXPECT_EQ(Pane().GetTopLine(), 56) << "placed in the band";
    view->OnCmdMsg(ID_EDIT_NEXT_BOOKMARK, nullptr);
    EXPECT_EQ(Pane().m_nCurLine, 5) << "wraps around";
    view->OnCmdMsg(ID_EDIT_PREV_BOOKMARK, nullptr);
    EXPECT_EQ(Pane().m_nCurLine, 70);
    view->OnCmdMsg(ID_EDIT_CLEAR_BOOKMARKS, nullptr);
    EXPECT_TRUE(world.settings->GetBookmarks().empty());
    EXPECT_EQ(beeps.size(), 1u);
}

TEST_F(ScriptViewTest, ActivatingAListGivesItTheFocusWhenVisible)
{
    auto* list = new CWatchListView(&frame);
    SetControlId(list, IDC_WATCH_LIST);
    list->setGeometry(0, 0, 100, 50);
    Show(3);
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    list->hide();
    view->OnCmdMsg(ID_VIEW_ACTIVATE_WATCH, nullptr);
    EXPECT_FALSE(list->hasFocus());
    list->show();
    view->OnCmdMsg(ID_VIEW_ACTIVATE_WATCH, nullptr);
    EXPECT_TRUE(list->hasFocus());
    // The view hands the focus it is given on to the pane.
    view->setFocus();
    QCoreApplication::sendPostedEvents(view);
    EXPECT_TRUE(Pane().hasFocus());
}

TEST_F(ScriptViewTest, OptionsChangeSetsTheFontAndRecolours)
{
    Show(1);
    doc.SetLines({"my $x = 'a'; # note"});
    std::vector<uint32_t> lengths;
    std::vector<COLORREF> fg, bg;
    doc.GetLineRuns(0, lengths, fg, bg);
    EXPECT_TRUE(lengths.empty()) << "colouring is off";
    const int nRowBefore = Row();
    world.settings->SetSyntaxColoring(true);
    world.settings->GetFont(0)->SetSize(300);
    CMessageEvent e(WM_OPTIONSCHANGED, OCF_COLORING);
    QCoreApplication::sendEvent(&Pane(), &e);
    doc.GetLineRuns(0, lengths, fg, bg);
    EXPECT_GT(lengths.size(), 1u) << "the document was coloured";
    EXPECT_EQ(Pane().GetViewFont().pixelSize(), 20) << "font 0 was applied: 15 points at 96 dpi";
    EXPECT_GT(Row(), nRowBefore);
    const QImage img = Pane().viewport()->grab().toImage();
    EXPECT_TRUE(AnyPixel(img, QRect(20, 0, 380, Pane().GetLineHeight()), [&](QColor c) {
        return c.rgb() != img.pixelColor(399, 1).rgb() && c.lightness() > 40 && c.saturation() > 80;
    })) << "some run is drawn in a colour";
}

TEST_F(ScriptViewTest, FaceTheMachineLacksShowsTheFixedFontAtTheStoredSize)
{
    Show(1);
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QString installed;   // a family the machine has, other than the fixed one
    for (const QString& family : QFontDatabase::families())
        if (installed.isEmpty() && family.compare(fixed, Qt::CaseInsensitive) != 0 && !family.contains('['))
            installed = family;
    ASSERT_FALSE(installed.isEmpty());
    struct Case {
        const char* name;
        std::string face;
        QString family;
    } cases[] = {
        {"a face no font has", "Perlscope No Such Face", fixed},
        {"an installed face is kept", installed.toStdString(), installed},
    };
    for (const Case& c : cases) {
        world.settings->GetFont(0)->SetFace(c.face, 0, 0x11);
        CMessageEvent e(WM_OPTIONSCHANGED, 0);
        QCoreApplication::sendEvent(&Pane(), &e);
        EXPECT_EQ(Pane().GetViewFont().family(), c.family) << c.name;
        EXPECT_EQ(Pane().GetViewFont().pixelSize(), 13) << c.name << ": the stored 10 points at 96 dpi";
        EXPECT_EQ(world.settings->GetFont(0)->GetFace(), c.face) << c.name << ": the stored face stays";
        EXPECT_EQ(Row(), QFontMetrics(Pane().GetViewFont()).height()) << c.name;
    }
}
