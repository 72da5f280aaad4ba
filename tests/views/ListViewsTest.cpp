// The list box (rows, selection, notifications to the parent) and the expression lists (rows,
// request and reply texts, editing through the expression dialog, the selected row's colours,
// the trailing row, context menus, adding to another list, hiding the bar, the variables list).
#include "ViewFixture.h"
#include "platform/StringTable.h"
#include "platform/SysColor.h"
#include "res/Resource.h"
#include "views/AutoListView.h"
#include "views/GlobalListView.h"
#include "views/ImageList.h"
#include "views/LineListBox.h"
#include "views/ScriptView.h"
#include "views/ViewUtil.h"
#include "views/WatchListView.h"
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A parent that records the list box's notifications as (code, control identifier).
class Parent : public QWidget {
public:
    // Takes the WM_COMMAND messages for itself and reports them handled; everything else goes to
    // QWidget, so the parent still shows and paints normally.
    bool event(QEvent* e) override
    {
        if (CMessageEvent::MessageOf(e) == WM_COMMAND) {
            const auto w = static_cast<CMessageEvent*>(e)->m_wParam;
            // The high part of wParam is the notification code and the low 16 bits the control
            // identifier: 0x000104D2 is stored as (1, 1234).
            notes.push_back({UINT(w >> 16), UINT(w & 0xFFFF)});
            return true;
        }
        return QWidget::event(e);
    }
    std::vector<std::pair<UINT, UINT>> notes;
};

// Answers the next modal dialog: records its title and text, then types text and accepts
// (or, with an empty answer, cancels).
struct DialogAnswer {
    // Must be constructed before the key or click that opens the dialog, because that call returns
    // only once the dialog has closed; the timer fires inside the dialog's own event loop. The
    // timer holds this object's address, so the object has to outlive the 50 ms, whether or not a
    // dialog appears.
    explicit DialogAnswer(QString answer) : strAnswer(std::move(answer))
    {
        QTimer::singleShot(50, [this] {
            // With no modal dialog up, the answer stays as constructed: bOpened false, empty texts
            // and cursor -1. Tests rely on that to show that nothing was opened.
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            bOpened = true;
            strTitle = dlg->windowTitle();
            auto* edit = dlg->findChild<QLineEdit*>();
            // Read before the answer is typed, so these are the text and caret the dialog opened
            // with.
            strInitial = edit ? edit->text() : QString();
            nCursor = edit ? edit->cursorPosition() : -1;
            if (strAnswer.isEmpty()) {
                dlg->reject();
                return;
            }
            edit->setText(strAnswer);
            dlg->accept();
        });
    }
    QString strAnswer, strTitle, strInitial;
    int nCursor = -1;
    bool bOpened = false;
};
}

TEST(LineListBox, RowsSelectionAndNotifications)
{
    ViewWorld world;
    Parent parent;
    auto* box = new CLineListBox(&parent);
    SetControlId(box, 1234);
    box->SetViewFont(TestFont());
    const int row = box->GetLineHeight();
    EXPECT_EQ(box->AddLine("abc"), 3);
    EXPECT_EQ(box->AddLine("abcdefgh"), 8);
    // AddLine returns the longest length so far, not that of the line added: this text has four
    // characters in five bytes, yet 8 comes back from the line before.
    EXPECT_EQ(box->AddLine("caf\xC3\xA9"), 8);
    EXPECT_EQ(box->m_nMaxLen, 8);
    EXPECT_EQ(box->GetTotalWidth(), 8 * box->GetCharWidth()) << "eight columns";
    // Seven more rows make ten, so the valid rows are 0 to 9.
    for (int i = 0; i < 7; ++i)
        box->AddLine("row");
    parent.resize(300, 200);
    box->setGeometry(0, 0, 300, 200);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    EXPECT_EQ(box->GetLineCount(), 10);
    EXPECT_EQ(box->m_nCurLine, 0);
    EXPECT_EQ(box->GetLeftImageList(), nullptr) << "no active document";

    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->m_nCurLine, 1);
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_EQ(box->m_nCurLine, 9);
    // Row 9 is already the last one, so the next Down must leave both the selection and this count
    // as they are.
    const size_t notes = parent.notes.size();
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(parent.notes.size(), notes) << "Down on the last row sends nothing";
    // Three pixels below the top of row 2, counting from 0.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 2 * row + 3));
    EXPECT_EQ(box->m_nCurLine, 2);
    // A click on the row that is already current sends no further LBN_SELCHANGE, as the list
    // expected below shows.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 2 * row + 3));
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 2 * row + 3));
    using N = std::pair<UINT, UINT>;
    // The three selection changes are Down (0 to 1), End (1 to 9) and the first click (9 to 2).
    // Down on row 9 and the repeated click add nothing, and the double click adds only its
    // LBN_DBLCLK.
    EXPECT_EQ(parent.notes, (std::vector<N>{{LBN_SELCHANGE, 1234}, {LBN_SELCHANGE, 1234}, {LBN_SELCHANGE, 1234},
                                             {LBN_DBLCLK, 1234}}));
    // Marks are a bit mask with one bit per kind of mark, so a row could carry several; the
    // current row has just this one and its neighbour has none.
    EXPECT_EQ(box->GetLeftMarks(2), 1u << MARK_CURRENT_LINE);
    EXPECT_EQ(box->GetLeftMarks(3), 0u);

    // Created only now, because the check further up needs a time with no active document, when
    // the list has no images to draw.
    FakeFrame frame;
    ChannelDoc doc;
    frame.pDoc = &doc;
    EXPECT_NE(box->GetLeftImageList(), nullptr) << "the marks of the active document";
}

TEST(LineListBox, EmptyListHasNoSelection)
{
    ViewWorld world;
    CLineListBox box;
    box.resize(200, 100);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.GetLineCount(), 0);
    // -1 stands for no current row; neither a key nor a click on the blank area may turn it into
    // an index when there are no rows.
    EXPECT_EQ(box.m_nCurLine, -1);
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    EXPECT_EQ(box.m_nCurLine, -1);
}

namespace {
// Sets up a watch list as the frame's central widget, with two expressions in the settings. The
// names live in the settings; the view picks them up in GetRequestText and receives their values
// through SetValues, so the tests call the two in that order. With two names the rows are 0, 1 and
// the trailing row 2.
struct ExprListTest : ::testing::Test {
    void SetUp() override
    {
        frame.pDoc = &doc;
        watch = new CWatchListView;
        watch->SetViewFont(TestFont());
        SetControlId(watch, IDC_WATCH_LIST);
        frame.setCentralWidget(watch);
        world.settings->GetWatchList() = {"$x", "@a"};
    }
    // A viewport of 300 pixels by 10 rows of the list's font.
    void Show()
    {
        // The size is fixed so that tests can sample pixels near the right edge (x = 290) and
        // click below the last row (row 5 of 10).
        ShowWindowWithViewport(frame, *watch, 300, 10 * Row());
        frame.activateWindow();
        (void)QTest::qWaitForWindowActive(&frame);
    }
    // A reference to the settings' own list: assigning to it changes what is stored, but the view
    // keeps its old rows until the next GetRequestText.
    std::vector<std::string>& Stored() { return world.settings->GetWatchList(); }
    // The top of row i and a point half a row below it.
    int Row(int i = 1) const { return i * watch->GetLineHeight(); }
    // With a row height of 16, Mid(2) is 32 + 8 = 40.
    int Mid(int i) const { return Row(i) + Row() / 2; }

    // Declared first and so destroyed last: the frame and the view it owns go away while the
    // settings still exist.
    ViewWorld world;
    FakeFrame frame;
    ChannelDoc doc;
    CWatchListView* watch = nullptr;   // owned by the frame
};
}

TEST_F(ExprListTest, RequestAndReplyTexts)
{
    Stored().clear();
    Show();
    EXPECT_EQ(watch->GetLineCount(), 1) << "only the trailing row";
    EXPECT_EQ(watch->m_nCurLine, 0);
    EXPECT_EQ(watch->GetRequestText(), "");
    // Two pieces arrive for no names: both are kept as values, but rows follow the names, so only
    // the trailing row remains.
    watch->SetValues("stored\tbut not shown");
    EXPECT_EQ(watch->GetValues().size(), 2u);
    EXPECT_EQ(watch->GetLineCount(), 1);

    Stored() = {"$x", "@a", "%h"};
    EXPECT_EQ(watch->GetRequestText(), "$x\t@a\t%h");
    // The request also resets the values to one empty text per name, dropping the two pieces
    // stored above.
    EXPECT_EQ(watch->GetValues(), std::vector<std::string>(3));
    // Two pieces for three names: the missing third value is filled with an empty text, so each
    // name has a value to show.
    watch->SetValues("1\t(1, 2)");
    EXPECT_EQ(watch->GetValues(), (std::vector<std::string>{"1", "(1, 2)", ""}));
    std::string text;
    watch->GetLineText(0, text);
    EXPECT_EQ(text, "  $x = 1") << "after the place of the expander glyph";
    watch->GetLineText(2, text);
    EXPECT_EQ(text, "  %h = ");
    EXPECT_EQ(watch->GetLineCount(), 4);
    watch->SetValues("");
    EXPECT_EQ(watch->GetValues(), std::vector<std::string>(3)) << "an empty reply is one empty piece";
}

// New values at a stop repaint the rows whose text changed, nothing when none did, and the rows
// from the first that changed down when the list got shorter; the screen always ends as a full
// repaint shows it.
TEST_F(ExprListTest, NewValuesRepaintTheRowsWhoseTextChanged)
{
    Stored() = {"$x", "@a", "%h"};
    Show();
    watch->GetRequestText();
    watch->SetValues("1\t(1, 2)\t()");
    // Lets the pending painting finish before the recorder is attached, so that the first step
    // counts only its own repaint.
    ProcessEvents();
    const QRect client = watch->viewport()->rect();
    // The full-width strip covering rows first to last inclusive: rows(1, 1) starts one row height
    // down and is one row high.
    auto rows = [&](int first, int last) { return QRect(0, Row(first), client.width(), Row(last - first + 1)); };
    PaintRecorder recorder(watch->viewport());
    struct Step {
        const char* name;
        std::vector<std::string> stored;
        const char* values;
        QRegion repainted;
    } steps[] = {
        {"one value changed", {"$x", "@a", "%h"}, "1\t(1, 3)\t()", rows(1, 1)},
        {"nothing changed", {"$x", "@a", "%h"}, "1\t(1, 3)\t()", QRegion()},
        {"two values changed", {"$x", "@a", "%h"}, "2\t(1, 3)\t(a => 1)", QRegion(rows(0, 0)) | rows(2, 2)},
        {"the last names gone: their rows, the trailing row and the space below",
         {"$x"}, "2", QRegion(client.adjusted(0, Row(1), 0, 0))},
        {"the names back: the rows they take again", {"$x", "@a", "%h"}, "2\t(1, 3)\t(a => 1)",
         QRegion(client.adjusted(0, Row(1), 0, 0))},
    };
    // Each step starts from what the previous one left on the screen. In the third, $x goes from 1
    // to 2 and %h from () to (a => 1) while @a stays, so rows 0 and 2 are painted and row 1 is
    // not. In the fourth, $x keeps its value, so painting begins at row 1.
    for (const Step& s : steps) {
        Stored() = s.stored;
        // No events run between request and reply, so updates asked for by either are painted
        // together in ProcessEvents and the region shows the net change of the step.
        watch->GetRequestText();
        watch->SetValues(s.values);
        ProcessEvents();
        EXPECT_EQ(recorder.painted, s.repainted) << s.name;
        EXPECT_TRUE(ShowsWhatItPaints(watch->viewport())) << s.name;
        // Painted regions add up in the recorder; without the reset a later step would include the
        // rows of earlier ones.
        recorder.painted = QRegion();
    }
}

TEST_F(ExprListTest, TypingOnTheTrailingRowInsertsWithThatCharacter)
{
    Show();
    watch->GetRequestText();
    // Two names occupy rows 0 and 1, so 2 is the trailing row.
    watch->m_nCurLine = 2;
    DialogAnswer answer("$yy");
    QTest::keyClick(watch, Qt::Key_Y);
    ASSERT_TRUE(answer.bOpened);
    EXPECT_EQ(answer.strTitle, LoadQString(50012));
    EXPECT_EQ(answer.strInitial, "y");
    EXPECT_EQ(answer.nCursor, 1) << "the caret after the character";
    EXPECT_EQ(Stored(), (std::vector<std::string>{"$x", "@a", "$yy"}));
    EXPECT_EQ(doc.Count("watches"), 1);
    // Accepting the dialog changes the stored list and has the document evaluate the watches; the
    // view's own names follow only when the request is next built.
    EXPECT_EQ(watch->GetNames().size(), 2u) << "shown after the next request";
    watch->GetRequestText();
    EXPECT_EQ(watch->GetLineCount(), 4);
}

TEST_F(ExprListTest, InsertEditDeleteByKeys)
{
    Show();
    watch->GetRequestText();
    struct Step {
        const char* name;
        int cur;
        int key;
        QString answer;   // empty: cancel
        std::vector<std::string> stored;
        QString title, initial;
    } steps[] = {
        {"insert before the current row", 1, Qt::Key_Insert, "$n", {"$x", "$n", "@a"}, LoadQString(50012), ""},
        {"edit a name row", 0, Qt::Key_Return, "$x + 1", {"$x + 1", "$n", "@a"}, LoadQString(50065), "$x"},
        {"cancelled edit", 0, Qt::Key_Return, "", {"$x + 1", "$n", "@a"}, LoadQString(50065), "$x + 1"},
        {"return on the trailing row inserts at the end", 3, Qt::Key_Return, "$z", {"$x + 1", "$n", "@a", "$z"},
         LoadQString(50012), ""},
        {"delete", 1, Qt::Key_Delete, "", {"$x + 1", "@a", "$z"}, "", ""},
        {"delete on the trailing row", 3, Qt::Key_Delete, "", {"$x + 1", "@a", "$z"}, "", ""},
    };
    // The steps build on each other: each starts from the stored names the previous one left, so
    // their order matters.
    for (const Step& s : steps) {
        // Brings the view's rows in line with the names stored by the step before; otherwise the
        // row index set next could refer to an old list.
        watch->GetRequestText();
        watch->m_nCurLine = s.cur;
        DialogAnswer answer(s.answer);
        QTest::keyClick(watch, Qt::Key(s.key));
        // Delivers whatever the key press posted to the list, so the outcome is complete before it
        // is compared.
        QCoreApplication::sendPostedEvents(watch);
        EXPECT_EQ(Stored(), s.stored) << s.name;
        EXPECT_EQ(answer.strTitle, s.title) << s.name;
        EXPECT_EQ(answer.strInitial, s.initial) << s.name;
        // Longer than the 50 ms of the answer's timer. The delete steps open no dialog, so the
        // timer is still pending here and must fire while the answer exists.
        QTest::qWait(60);
    }
    // Four of the six steps change the list: two inserts, one edit and one delete. The cancelled
    // edit and the delete on the trailing row ask for no evaluation.
    EXPECT_EQ(doc.Count("watches"), 4) << "every change has the lists evaluated again";
}

TEST_F(ExprListTest, BusyDebuggerRefusesEditing)
{
    Show();
    watch->GetRequestText();
    doc.MakeBusy();
    watch->m_nCurLine = 0;
    DialogAnswer answer("$q");
    // Covers the ways of changing the list by key: insert, edit, delete and typing a character.
    for (int key : {Qt::Key_Insert, Qt::Key_Return, Qt::Key_Delete, Qt::Key_Q}) {
        QTest::keyClick(watch, Qt::Key(key));
        QCoreApplication::sendPostedEvents(watch);
    }
    // Waits past the timer's 50 ms; before that, bOpened would be false even with a dialog open.
    QTest::qWait(80);
    EXPECT_FALSE(answer.bOpened);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"$x", "@a"}));
    EXPECT_EQ(doc.site.nBeeps, 4) << "each refused with the beep";
    EXPECT_EQ(doc.Count("watches"), 0);
}

TEST_F(ExprListTest, SelectedRowIsInverseOnlyWithTheFocus)
{
    Show();
    watch->GetRequestText();
    watch->SetValues("1\t2");
    watch->setFocus();
    ASSERT_TRUE(watch->hasFocus());
    watch->m_nCurLine = 1;
    const QColor text = ToQColor(watch->GetTextColor());
    const QColor back = ToQColor(watch->GetBackColor());
    QImage img = watch->viewport()->grab().toImage();
    // At x = 290 there is no text of this short row, so the pixel shows the row's background,
    // which takes the text colour when selected.
    EXPECT_TRUE(SameColor(img.pixelColor(290, Mid(1)), text)) << "inverse over the full width";
    EXPECT_TRUE(SameColor(img.pixelColor(290, Mid(0)), back));
    watch->m_nCurLine = 2;
    img = watch->viewport()->grab().toImage();
    EXPECT_TRUE(SameColor(img.pixelColor(150, Mid(2)), text)) << "the trailing row, selected";
    EXPECT_FALSE(SameColor(img.pixelColor(2, Row(2) + 1), text)) << "its dotted box";

    // Focus leaving repaints the current row in normal colours.
    auto* other = new QLineEdit(&frame);
    other->show();
    other->setFocus();
    ASSERT_FALSE(watch->hasFocus());
    ProcessEvents();
    img = watch->viewport()->grab().toImage();
    EXPECT_TRUE(SameColor(img.pixelColor(150, Mid(2)), back));
    // Together with the next check: without the focus the trailing row shows its box at the left,
    // and from x = 100 on nothing but background.
    EXPECT_TRUE(AnyPixel(img, QRect(2, Row(2) + 1, 92, Row() - 2), [&](QColor c) { return !SameColor(c, back); }))
        << "the placeholder box is dotted";
    EXPECT_FALSE(AnyPixel(img, QRect(100, Row(2), 190, Row()), [&](QColor c) { return !SameColor(c, back); }));
    watch->m_nCurLine = 1;
    img = watch->viewport()->grab().toImage();
    EXPECT_TRUE(SameColor(img.pixelColor(290, Mid(1)), back)) << "a name row without the focus";
}

TEST_F(ExprListTest, MouseSelectsAndDoubleClickEdits)
{
    Show();
    watch->GetRequestText();
    QTest::mouseClick(watch->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, Row(1) + 4));
    EXPECT_EQ(watch->m_nCurLine, 1);
    // Row 5 is inside the viewport but past the three existing rows.
    QTest::mouseClick(watch->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, Mid(5)));
    EXPECT_EQ(watch->m_nCurLine, 2) << "below the rows: the trailing row";
    QTest::mouseClick(watch->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(30, Row(1) + 4));
    EXPECT_EQ(watch->m_nCurLine, 1) << "a right click chooses the row its menu acts on";
    QTest::keyClick(watch, Qt::Key_Home);
    EXPECT_EQ(watch->m_nCurLine, 0);
    DialogAnswer answer("$x * 2");
    QTest::mouseDClick(watch->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 4));
    EXPECT_EQ(answer.strInitial, "$x");
    EXPECT_EQ(Stored(), (std::vector<std::string>{"$x * 2", "@a"}));
}

TEST_F(ExprListTest, ContextMenusDependOnEditability)
{
    Show();
    auto* autoList = new CAutoListView(&frame);
    autoList->setGeometry(0, 0, 100, 60);
    autoList->show();
    // Opens the list's context menu and returns its entries, without separators, with " (off)"
    // added to disabled ones. The timer is set first because sending the event returns only after
    // the menu closes; the timer reads the entries and closes it.
    auto menuOf = [](CExprListView* list) {
        QStringList texts;
        QTimer::singleShot(50, [&texts] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    texts << a->text() + (a->isEnabled() ? "" : " (off)");
            menu->close();
        });
        // Sent as if from the keyboard, with no right click before it to choose a row, so the menu
        // acts on the m_nCurLine the test has set.
        QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(10, 10), list->viewport()->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(list->viewport(), &e);
        return texts;
    };
    watch->GetRequestText();
    watch->m_nCurLine = 0;
    const QStringList values = {"Set &value...\tF2", "&Copy value\tCtrl+C", "Vie&w full value...",
                                "Show with &stringification"};
    QStringList valuesOff;
    for (const QString& v : values)
        valuesOff << v + " (off)";
    EXPECT_EQ(menuOf(watch), QStringList({"&Insert expression...", "&Edit expression...", "&Delete expression"})
                                 + values + QStringList({"Add to &watch list", "Add to &global list", "&Hide"}));
    // The trailing row has no name or value, so deleting, the value commands and adding to other
    // lists are off. Insert and Edit stay on, since both add an expression there.
    watch->m_nCurLine = 2;
    EXPECT_EQ(menuOf(watch), QStringList({"&Insert expression...", "&Edit expression...", "&Delete expression (off)"})
                                 + valuesOff
                                 + QStringList({"Add to &watch list (off)", "Add to &global list (off)", "&Hide"}));
    // A list that cannot be edited has no insert, edit or delete entries at all; with no variables
    // gathered, only Hide is enabled.
    EXPECT_EQ(menuOf(autoList), valuesOff + QStringList({"Add to &watch list (off)", "Add to &global list (off)", "&Hide"}));
}

TEST_F(ExprListTest, AddToAnotherListAndHideTheBar)
{
    auto* dock = new QDockWidget(&frame);
    auto* global = new CGlobalListView;
    SetControlId(global, IDC_GLOBAL_LIST);
    dock->setWidget(global);
    frame.addDockWidget(Qt::BottomDockWidgetArea, dock);
    world.settings->GetGlobalList() = {"$0", "$@"};
    Show();
    global->GetRequestText();
    // Row 1 of the global list is "$@", which the command appends to the end of the watch list.
    global->m_nCurLine = 1;
    global->OnCmdMsg(ID_LIST_ADD_TO_WATCH, nullptr);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"$x", "@a", "$@"}));
    watch->GetRequestText();
    watch->m_nCurLine = 0;
    watch->OnCmdMsg(ID_LIST_ADD_TO_GLOBAL, nullptr);
    EXPECT_EQ(world.settings->GetGlobalList(), (std::vector<std::string>{"$0", "$@", "$x"}));
    watch->hide();
    global->OnCmdMsg(ID_LIST_ADD_TO_WATCH, nullptr);
    EXPECT_EQ(Stored().size(), 3u) << "a hidden list takes nothing";
    // Hiding applies to the dock widget around the list, not just to the list itself.
    global->OnCmdMsg(ID_LIST_HIDE, nullptr);
    EXPECT_FALSE(dock->isVisible());
}

// A frame whose active view shows the document, as the variables list finds them.
class AutoListTest : public ::testing::Test {
protected:
    // Ties the pieces together: the view is the frame's central widget and active view, and it is
    // attached to the document whose lines and current line the tests set.
    AutoListTest()
    {
        auto* view = new CScriptView;
        frame.setCentralWidget(view);
        doc.AddView(view);
        frame.pView = view;
        frame.pDoc = &doc;
    }
    ViewWorld world;
    FakeFrame frame;
    ChannelDoc doc;
};

TEST_F(AutoListTest, GathersVariablesAroundTheExecutionPoint)
{
    doc.SetLines({"my $a = $b;", "$c = $a + $h{x} + &f;", "$z = 1;", "@late"});
    CAutoListView list;
    struct Case {
        const char* name;
        int debuggerLine, before, after;
        std::string request;
    } cases[] = {
        {"on line 1, 3 before and 1 after: indices -3 .. 1", 1, 3, 1, "$a\t$b\t$c\t$h{x}"},
        {"on line 3, none before", 3, 0, 1, "$z\t@late"},
        {"no line: indices -5 .. -1", -1, 3, 1, ""},
        {"past the end", 10, 3, 1, ""},
    };
    for (const Case& c : cases) {
        doc.SetCurrentLine(c.debuggerLine);
        world.settings->SetAutoLines(c.before, c.after);
        EXPECT_EQ(list.GetRequestText(), c.request) << c.name;
    }
    EXPECT_FALSE(list.IsEditable());
}

// The list once took "%d" from a format string and names from comments, POD and a
// non-interpolating here-document; the state those carry comes from above the lines read.
TEST_F(AutoListTest, ListsOnlyRealVariablesAroundTheExecutionPoint)
{
    doc.SetLines({
        "my $text = <<'RAW';",                        // 1
        "$interp @inside",                            // 2: the here-document's body
        "RAW",                                        // 3
        "printf \"%d items for %s\\n\", $n, $who;",   // 4
        "# $commented",                               // 5
        "print 'single $quoted', \"$h{k} @list\";",   // 6
        "=pod",                                       // 7
        "$in_pod",                                    // 8
        "=cut",                                       // 9
        "$last;",                                     // 10
    });
    doc.SetCurrentLine(4);
    world.settings->SetAutoLines(2, 6);
    EXPECT_EQ(CAutoListView().GetRequestText(), "$n\t$who\t$h{k}\t@list\t$last");
}

// A damaged profile once gave AutoLinesAfter=2147483647, whose last line overflowed: no variables.
TEST_F(AutoListTest, HugeLinesAfterInTheProfileStillGathersTheVariables)
{
    WriteProfileString("Settings", "AutoLinesAfter", "2147483647");
    world.settings->Load();
    doc.SetLines({"my $a = $b;", "$c = 1;"});
    // On the first line there is nothing above to read, so the setting for lines before has no
    // influence on the result.
    doc.SetCurrentLine(1);
    CAutoListView list;
    EXPECT_EQ(list.GetRequestText(), "$a\t$b\t$c");
}
