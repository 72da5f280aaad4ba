// The expression lists' value trees, drawn with open nodes: the rows' texts (indent, glyph,
// flags), the keys and the glyph click that open and close, the more row, a cycle's link, the
// refresh after new values (and none with nothing open), a new value with F2, Ctrl+C, and what
// subs returned at the top of the Variables list.
#include "ViewFixture.h"
#include "res/Resource.h"
#include "views/AutoListView.h"
#include "views/TreeRows.h"
#include "views/ViewUtil.h"
#include "views/WatchListView.h"
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
struct TreeRowsTest : ::testing::Test {
    void SetUp() override
    {
        frame.pDoc = &doc;
        watch = new CWatchListView;
        watch->SetViewFont(TestFont());
        SetControlId(watch, IDC_WATCH_LIST);
        frame.setCentralWidget(watch);
        world.settings->GetWatchList() = {"$d", "$x"};
        ShowWindowWithViewport(frame, *watch, 400, 10 * watch->GetLineHeight());
        frame.activateWindow();
        (void)QTest::qWaitForWindowActive(&frame);
        watch->setFocus();
        doc.SetCurrentLine(1);   // stopped: values can be asked for
        Stop();
    }
    // A stop: the list gives its expressions and gets their values.
    void Stop()
    {
        watch->GetRequestText();
        watch->SetValues("Foo={\"list\" => [1, 2, ...]}\t1");
        QCoreApplication::processEvents();
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < watch->GetTrailingRow(); ++i) {
            std::string s;
            watch->GetLineText(i, s);
            rows.push_back(s);
        }
        return rows;
    }
    std::string Row(int i)
    {
        std::string s;
        watch->GetLineText(i, s);
        return s;
    }
    // A key press with its text, as the keyboard sends it.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QString text = key == Qt::Key_Plus ? "+" : key == Qt::Key_Minus ? "-" : key == Qt::Key_Asterisk ? "*" : "";
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(watch, &press);
        QCoreApplication::processEvents();
    }

    ViewWorld world;
    FakeFrame frame;
    TreeDoc doc;
    CWatchListView* watch = nullptr;   // owned by the frame
};
}

TEST_F(TreeRowsTest, OpenNodesAreRowsUnderTheirParent)
{
    EXPECT_EQ(Rows(), (std::vector<std::string>{std::string(kGlyphClosed) + "$d = Foo={\"list\" => [1, 2, ...]}",
                                                "  $x = 1"}));
    EXPECT_EQ(doc.TreeCommands(), 0) << "nothing asked before a node is opened";
    watch->m_nCurLine = 0;
    Key(Qt::Key_Right);
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          std::string(kGlyphOpen) + "$d = Foo={\"list\" => [1, 2, ...]}  (Foo)",
                          std::string("  ") + kGlyphClosed + "{list} = [1, 2, ...]",
                          "    {self} = \u2192 $d",
                          "    {str} = \"3\"  (read-only)",
                          "  $x = 1"}));
    Key(Qt::Key_Right);   // to the first child
    EXPECT_EQ(watch->m_nCurLine, 1);
    Key(Qt::Key_Plus);
    ASSERT_EQ(watch->GetTrailingRow(), 1 + 1 + 100 + 1 + 2 + 1);
    EXPECT_EQ(Row(2), "      [0] = 1");
    EXPECT_EQ(Row(102), "      more\u2026 (150 more)");

    watch->m_nCurLine = 102;
    Key(Qt::Key_Return);
    EXPECT_EQ(Row(202), "      more\u2026 (50 more)");
    EXPECT_EQ(Row(201), "      [199] = 200");
    Key(Qt::Key_Left);
    EXPECT_EQ(watch->m_nCurLine, 1) << "Left on a child goes to its parent";
    Key(Qt::Key_Minus);
    EXPECT_EQ(watch->GetTrailingRow(), 5);

    // A cycle's row leads to the node already shown.
    watch->m_nCurLine = 2;
    Key(Qt::Key_Return);
    EXPECT_EQ(watch->m_nCurLine, 0);

    // The glyph takes a click: it closes the node.
    const int x = watch->GetLeftMarginWidth() + watch->GetCharWidth() / 2;
    QTest::mouseClick(watch->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, watch->GetLineHeight() / 2));
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Row(0).rfind(kGlyphClosed, 0), 0u);
}

TEST_F(TreeRowsTest, AStopAsksAgainForOpenNodesOnly)
{
    Stop();
    Stop();
    EXPECT_EQ(doc.TreeCommands(), 0) << "with nothing open, a stop costs no exchange";
    watch->m_nCurLine = 0;
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    const int nAsked = doc.TreeCommands();
    EXPECT_EQ(nAsked, 2);
    Stop();
    EXPECT_EQ(doc.TreeCommands(), nAsked + 2) << "both open nodes asked again";
    EXPECT_EQ(watch->GetTrailingRow(), 1 + 3 + 100 + 1 + 1) << "kept open across the stop";
}

TEST_F(TreeRowsTest, F2AssignsAndCtrlCCopies)
{
    watch->m_nCurLine = 0;
    Key(Qt::Key_Right);
    watch->m_nCurLine = 3;   // {str}
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "3");

    QString initial;
    QTimer::singleShot(50, [&initial] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* edit = dlg ? dlg->findChild<QLineEdit*>() : nullptr;
        if (!edit)
            return;
        initial = edit->text();
        edit->setText("4 + 1");
        dlg->accept();
    });
    doc.taken.clear();
    Key(Qt::Key_F2);
    EXPECT_EQ(initial, "'3'") << "the dialog starts with the value as an expression";
    EXPECT_EQ(doc.taken, (std::vector<std::string>{"e $d->{pack(\"H*\",\"737472\")} = 4 + 1", "watches"}));

    // A cancelled dialog sends nothing.
    doc.taken.clear();
    watch->m_nCurLine = 4;   // $x, a root
    QTimer::singleShot(50, [] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dlg->reject();
    });
    Key(Qt::Key_F2);
    EXPECT_TRUE(doc.taken.empty()) << "a cancelled dialog sends nothing";
}

TEST_F(TreeRowsTest, TheVariablesListBeginsWithWhatSubsReturned)
{
    auto* vars = new CAutoListView(&frame);
    CStopRecord stop;
    stop.nLine = 2;
    stop.reason = StopReason::Step;
    stop.strReturned = "main::add\x1fscalar\x1f" "6\x1e" "Pkg::pair\x1flist\x1f[1, [2]]\x1e" "main::f\x1fvoid\x1f\x1e";
    doc.ApplyStop(stop);
    vars->GetRequestText();
    std::vector<std::string> rows;
    for (int i = 0; i < vars->GetTrailingRow(); ++i) {
        std::string s;
        vars->GetLineText(i, s);
        rows.push_back(s);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"  add returned 6  (scalar context)",
                                              std::string(kGlyphClosed) + "Pkg::pair returned [1, [2]]  (list context)",
                                              "  f returned  (void context)"}));
    EXPECT_FALSE(vars->IsNameRow(0)) << "not an expression of the list";
    doc.taken.clear();
    vars->ExpandRow(1);
    EXPECT_EQ(doc.taken, std::vector<std::string>{"tree 0 100 (returned 1)"}) << "a node like any other";

    // The next stop, where nothing returned: the rows go.
    doc.ApplyStop(CStopRecord{"", 3, StopReason::Step});
    vars->GetRequestText();
    EXPECT_EQ(vars->GetTrailingRow(), 0);
}
