// The script pane's tree tips: a structured value under the pointer opens as a tree with its
// root open (children asked for only when a node opens, pages, cycles, class and flags), while a
// plain value keeps its text tip; the tip grows with its rows and scrolls past the screen part;
// it stays while the pointer goes from the word into it and takes the keys after a click; it
// closes when the pointer leaves both, on Escape, a click elsewhere, and a step.
#include "ScriptPaneFixture.h"
#include "views/TreeRows.h"
#include "views/ValueTip.h"
#include "views/ValueTreeView.h"
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
const std::string kStructure = "Foo={\"list\" => [1, 2, ...], \"self\" => HASH(0x1) <seen>, \"str\" => \"3\"}";

struct ValueTipTest : ScriptPaneTest {
    void SetUp() override
    {
        ScriptPaneTest::SetUp();
        world.settings->SetVariableTips(true);
        doc.SetLines({"my $d = f($x);", ""});
        world.settings->m_fileState.nLineCount = 2;
        ShowWindowWithViewport(frame, Pane(), 400, 10 * Pane().GetLineHeight());
        frame.activateWindow();
        (void)QTest::qWaitForWindowActive(&frame);
        Pane().setFocus();
        Pane().OnHScrollTo(SB_LEFT, 0);
        doc.SetCurrentLine(1);   // stopped: values can be asked for
    }
    // The middle of the first character of text on the first line (client coordinates).
    QPoint Over(const std::string& text)
    {
        const int col = int(std::string("my $d = f($x);").find(text));
        return QPoint(Pane().GetLeftMarginWidth() + col * Pane().GetCharWidth() + Pane().GetCharWidth() / 2,
                      Pane().GetLineHeight() / 2);
    }
    // The pointer rests at pt: the tooltip's request, and the evaluation it posts.
    void Hover(const QPoint& pt)
    {
        Move(pt);
        QHelpEvent e(QEvent::ToolTip, pt, Pane().viewport()->mapToGlobal(pt));
        QCoreApplication::sendEvent(Pane().viewport(), &e);
        QCoreApplication::sendPostedEvents(&Pane());
        QCoreApplication::processEvents();
    }
    // The pointer goes from the pane into the tip, as the window system tells it.
    void IntoTip()
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(Pane().viewport(), &leave);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(Tip()->mapToGlobal(QPoint(2, 2))));
        QCoreApplication::sendEvent(Tip(), &enter);
    }
    CValueTip* Tip() { return Pane().GetValueTip(); }
    bool TreeShown() { return Tip() && Tip()->IsTreeShown(); }
    CValueTreeView& Tree() { return *Tip()->GetTreeView(); }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < Tree().GetLineCount(); ++i) {
            std::string s;
            Tree().GetLineText(i, s);
            rows.push_back(s);
        }
        return rows;
    }
    // Opens the tree tip of $d; whether it shows.
    bool OpenTip()
    {
        doc.value = kStructure;
        Hover(Over("$d"));
        return TreeShown();
    }
    // Clicks the expander glyph of a tree row.
    void ClickGlyph(int line)
    {
        // The glyph follows the row's indent of spaces, one column each.
        const size_t nGlyph = TreeRowText(Tree().GetTree().GetRows()[size_t(line)], "$d").nGlyphAt;
        const int x = Tree().GetLeftMarginWidth() + int(nGlyph) * Tree().GetCharWidth() + Tree().GetCharWidth() / 2;
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, (line - Tree().GetTopLine()) * Tree().GetLineHeight() + Tree().GetLineHeight() / 2));
        QCoreApplication::processEvents();
    }
};
}

TEST_F(ValueTipTest, AStructureOpensAsATreeWhoseChildrenLoadWhenOpened)
{
    ASSERT_TRUE(OpenTip());
    EXPECT_EQ(doc.Evaluated(), std::vector<std::string>{"$d"});
    EXPECT_EQ(doc.TreeCommands(), 1) << "the root's first page, nothing below";
    EXPECT_EQ(Rows(), (std::vector<std::string>{std::string(kGlyphOpen) + "$d = " + kStructure + "  (Foo)",
                                                std::string("  ") + kGlyphClosed + "{list} = [1, 2, ...]",
                                                "    {self} = \u2192 $d", "    {str} = \"3\"  (read-only)"}));
    EXPECT_GE(Tree().GetPageLines(), Tree().GetLineCount()) << "sized to its rows";
    EXPECT_FALSE(Tree().verticalScrollBar()->isVisible());
    const int nPageBefore = Tree().GetPageLines();

    // A click on the glyph loads the first page of the 250 elements; the tip grows to the
    // screen part and scrolls beyond it; "more..." loads the next page.
    ClickGlyph(1);
    EXPECT_EQ(doc.TreeCommands(), 2);
    ASSERT_EQ(Tree().GetLineCount(), 4 + 100 + 1);
    EXPECT_EQ(Rows()[101], "      [99] = 100");
    EXPECT_EQ(Rows()[102], "      more\u2026 (150 more)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tree().GetPageLines() > nPageBefore; }, 2000)) << "the tip grew";
    EXPECT_LT(Tree().GetPageLines(), Tree().GetLineCount()) << "up to half the screen";
    EXPECT_TRUE(Tree().verticalScrollBar()->isVisible());
    Tree().MoreRow(102);
    EXPECT_EQ(doc.TreeCommands(), 3);
    EXPECT_EQ(Rows()[202], "      more\u2026 (50 more)");
    EXPECT_TRUE(TreeShown());

    // The next tip starts afresh: its root open, nothing below it.
    Tip()->Close();
    Hover(Over("$d"));
    ASSERT_TRUE(TreeShown());
    EXPECT_EQ(Tree().GetLineCount(), 4);

    // A plain value keeps its text tip.
    doc.value = "42";
    Hover(Over("$x"));
    ASSERT_TRUE(Tip()->isVisible());
    EXPECT_FALSE(Tip()->IsTreeShown());
    EXPECT_EQ(Tip()->GetTreeView(), nullptr);
    EXPECT_EQ(Tip()->GetText(), "$x = 42");
}

TEST_F(ValueTipTest, ItStaysWhileThePointerGoesIntoItAndClosesWhenItLeavesBoth)
{
    ASSERT_TRUE(OpenTip());
    const QPoint word = Over("$d");
    // Along the word, then down the gap to the tip's edge: still there.
    Move(word + QPoint(Pane().GetCharWidth(), 0));
    Move(QPoint(word.x(), Pane().viewport()->mapFromGlobal(Tip()->geometry().topLeft()).y() - 1));
    ASSERT_TRUE(TreeShown()) << "in the gap";
    IntoTip();
    QTest::qWait(2 * CValueTip::kLeaveGraceMs);
    EXPECT_TRUE(TreeShown()) << "the pointer is in the tip";
    // Out of the tip to somewhere else: it goes once the pointer has not come back.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Tip(), &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !TreeShown(); }, 5000));

    // A move in the pane away from the word and the way to the tip closes it at once.
    ASSERT_TRUE(OpenTip());
    Move(word + QPoint(8 * Pane().GetCharWidth(), 0));
    EXPECT_FALSE(TreeShown()) << "along the line to another word";

    // The pointer leaves the pane elsewhere than into the tip.
    ASSERT_TRUE(OpenTip());
    QCoreApplication::sendEvent(Pane().viewport(), &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !TreeShown(); }, 5000));
}

TEST_F(ValueTipTest, AClickGivesItTheKeysAndEscapeClosesIt)
{
    ASSERT_TRUE(OpenTip());
    IntoTip();
    // A click on {str}: the tip takes the activation, the pane's focus-out leaves it open.
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(Tree().viewport()->width() / 2, 3 * Tree().GetLineHeight() + Tree().GetLineHeight() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tree().hasFocus(); }, 2000));
    EXPECT_TRUE(TreeShown());
    EXPECT_EQ(Tree().m_nCurLine, 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "3") << "a node's value copied";
    // Up to {list}, and open it with the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(Tree().GetLineCount(), 4 + 100 + 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(TreeShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isActiveWindow(); }, 2000)) << "the activation goes back";
}

TEST_F(ValueTipTest, AClickElsewhereOrAStepClosesIt)
{
    QWidget other;
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // The pane's window active again: a tip goes when the focus leaves for another window.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    Pane().setFocus();
    ASSERT_TRUE(OpenTip());
    IntoTip();
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_FALSE(TreeShown()) << "a click elsewhere";

    ASSERT_TRUE(OpenTip());
    IntoTip();
    ASSERT_TRUE(doc.QueueCommand("s"));
    EXPECT_EQ(doc.GetRunState(), RunState::Running);
    EXPECT_FALSE(TreeShown()) << "the script runs on";
}
