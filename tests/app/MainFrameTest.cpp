// The main frame: status panes, the disabled rule for commands nobody handles, the routing chain
// from the run commands to the application, the keys, the docks with the Output pane, Recent
// runs, the status bar's double-click, and saving its state once.
#include "app/MainFrame.h"
#include "app/CommandTable.h"
#include "platform/Document.h"
#include "platform/Profile.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include "views/ExprBar.h"
#include "views/MainStatusBar.h"
#include "views/OutputPane.h"
#include "TestSupport.h"
#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <map>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class App : public CCmdTarget {
public:
    App() { OnCommand(ID_APP_ABOUT, [this] { ++m_nAbout; }); }
    int m_nAbout = 0;
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Profile::SetFile(m_dir.filePath("p.ini").toStdString());
        m_settings = std::make_unique<CSettings>();
        SetAppSettings(m_settings.get());
    }
    void TearDown() override
    {
        SetAppSettings(nullptr);
        Profile::SetFile("");
    }
    QTemporaryDir m_dir;
    std::unique_ptr<CSettings> m_settings;
};
}

TEST_F(MainFrameTest, StatusPanes)
{
    App app;
    CMainFrame frame(&app);
    frame.SetLinePane(0);
    EXPECT_EQ(frame.GetPaneText(1), "Ln 1");
    frame.SetLinePane(41);
    EXPECT_EQ(frame.GetPaneText(1), "Ln 42");
    frame.SetLinePane(-1);
    EXPECT_EQ(frame.GetPaneText(1), "");
    // The state pane follows a moment later, showing the last state set.
    frame.SetDebuggerState(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.GetPaneText(2) == "Busy"; }, 2000));
    frame.SetDebuggerState(false);
    frame.SetDebuggerState(true);
    frame.SetDebuggerState(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.GetPaneText(2) == "Ready"; }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(frame.GetPaneText(2), "Ready");

    const QString idle = frame.GetPaneText(0);
    frame.ClearBusyMessage();   // nothing shown: nothing to restore
    EXPECT_EQ(frame.GetPaneText(0), idle);
    frame.ShowBusyMessage(50069);
    EXPECT_NE(frame.GetPaneText(0), idle);
    frame.ClearBusyMessage();
    EXPECT_EQ(frame.GetPaneText(0), idle);
}

// A step: the command goes out, the channel is free again at once, the script stops. The actions
// follow the stop once, as soon as the document has applied it and says the channel is free,
// not a moment later.
TEST_F(MainFrameTest, TheActionsFollowAStopOnceTheChannelIsFree)
{
    struct Target : CCmdTarget {
        Target()
        {
            OnUpdateCommand(ID_APP_ABOUT, [this](CCmdUI* pUI) {
                ++nUpdates;
                pUI->Enable(bEnabled);
            });
        }
        int nUpdates = 0;
        bool bEnabled = true;
    } app;
    CMainFrame frame(&app);
    frame.UpdateAllCommands();
    ASSERT_TRUE(frame.GetAction(ID_APP_ABOUT)->isEnabled());
    frame.ExecuteCommand(ID_VIEW_TOOLBAR);   // taken at once: the channel is free again inside it
    EXPECT_TRUE(frame.HasDeferredUpdates()) << "the command's own update is still due";

    app.bEnabled = false;
    const int nBefore = app.nUpdates;
    frame.ShowRunState("Stopped: step", "Stopped at line 2.");
    EXPECT_TRUE(frame.HasDeferredUpdates()) << "not before the stop is applied in full";
    frame.SetDebuggerState(false);
    EXPECT_FALSE(frame.HasDeferredUpdates());
    EXPECT_EQ(app.nUpdates, nBefore + 1);
    EXPECT_FALSE(frame.GetAction(ID_APP_ABOUT)->isEnabled());
}

TEST_F(MainFrameTest, CommandsNobodyHandlesAreDisabledAndTheAppIsLastInTheChain)
{
    App app;
    CMainFrame frame(&app);
    frame.UpdateAllCommands();
    EXPECT_TRUE(frame.GetAction(ID_APP_ABOUT)->isEnabled());
    EXPECT_FALSE(frame.GetAction(ID_DEBUG_EXEC_1)->isEnabled());   // no document
    EXPECT_TRUE(frame.GetAction(ID_VIEW_TOOLBAR)->isEnabled());    // the frame's own
    frame.GetAction(ID_APP_ABOUT)->trigger();
    EXPECT_EQ(app.m_nAbout, 1);
}

TEST_F(MainFrameTest, ShortcutsDebuggerUsersExpect)
{
    App app;
    CMainFrame frame(&app);
    struct { unsigned id; const char* key; } cases[] = {
        {ID_DEBUG_EXEC_1, "F5"}, {ID_DEBUG_EXEC_3, "F10"}, {ID_DEBUG_EXEC_2, "F11"},
        {ID_DEBUG_EXEC_4, "Shift+F11"}, {ID_DEBUG_EXEC_TO_CARET, "Ctrl+F10"},
        {ID_DEBUG_TOGGLE_BREAKPOINT, "F9"}, {ID_DEBUG_BREAKPOINT_HERE, "Ctrl+F9"}, {ID_EDIT_GOTO_LINE, "Ctrl+G"}, {ID_EDIT_FIND, "Ctrl+F"},
        {ID_EDIT_FIND_NEXT, "F3"}, {ID_EDIT_FIND_PREV, "Shift+F3"}, {ID_EDIT_TOGGLE_BOOKMARK, "Ctrl+F2"},
        {ID_EDIT_NEXT_BOOKMARK, "F2"}, {ID_EDIT_PREV_BOOKMARK, "Shift+F2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame.GetAction(c.id)->shortcut(), QKeySequence(QString::fromLatin1(c.key))) << c.key;
}

// The expression lists take their own commands by number; a frame command with one of those
// numbers would name two commands (call stack and insert once shared 32819).
TEST_F(MainFrameTest, NoFrameCommandSharesItsNumberWithAnExpressionListCommand)
{
    App app;
    CMainFrame frame(&app);
    for (const UINT nBar : {ID_VIEW_WATCH_BAR, ID_VIEW_AUTO_BAR, ID_VIEW_GLOBAL_BAR}) {
        ASSERT_NE(frame.GetBar(nBar), nullptr);
        const CExprListView& list = frame.GetBar(nBar)->GetList();
        for (const CommandInfo& c : FrameCommands())
            EXPECT_FALSE(list.HasCommandHandler(c.nID))
                << c.menu << " " << c.text << " (" << c.nID << ") in the list of bar " << nBar;
    }
}

TEST_F(MainFrameTest, BarsDockSideBySideAtTheBottomAndToggleFromTheViewMenu)
{
    App app;
    CMainFrame frame(&app);
    frame.resize(900, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CExprBar* bars[] = {frame.GetBar(ID_VIEW_WATCH_BAR), frame.GetBar(ID_VIEW_AUTO_BAR),
                        frame.GetBar(ID_VIEW_GLOBAL_BAR)};
    for (CExprBar* b : bars) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(frame.dockWidgetArea(b), Qt::BottomDockWidgetArea);
        EXPECT_EQ(b->y(), bars[0]->y());
    }
    EXPECT_LT(bars[0]->x(), bars[1]->x());
    EXPECT_LT(bars[1]->x(), bars[2]->x());
    frame.GetAction(ID_VIEW_AUTO_BAR)->trigger();
    EXPECT_FALSE(bars[1]->isVisible());
    frame.UpdateAllCommands();
    EXPECT_FALSE(frame.GetAction(ID_VIEW_AUTO_BAR)->isChecked());
}

TEST_F(MainFrameTest, SaveStateOnceAndRestoreGeometry)
{
    App app;
    {
        CMainFrame frame(&app);
        frame.setGeometry(40, 50, 700, 500);
        frame.GetBar(ID_VIEW_GLOBAL_BAR)->hide();
        frame.SaveState();
        EXPECT_TRUE(frame.IsStateSaved());
        frame.setGeometry(10, 10, 300, 300);
        frame.SaveState();   // the second call saves nothing
    }
    CMainFrame again(&app);
    ASSERT_TRUE(again.RestoreState());
    EXPECT_EQ(again.geometry().size(), QSize(700, 500));
    again.show();
    EXPECT_FALSE(again.GetBar(ID_VIEW_GLOBAL_BAR)->isVisible());
    EXPECT_TRUE(again.GetBar(ID_VIEW_WATCH_BAR)->isVisible());
}

// One command has Shift+F5 at a time: Quit, or Stop in a run the window started; no two
// commands ever share a key.
TEST_F(MainFrameTest, StopAndQuitShareNoKeyAndTheRunCommandsHaveTheirs)
{
    App app;
    CMainFrame frame(&app);
    EXPECT_EQ(frame.GetAction(ID_FILE_DEBUG_SCRIPT)->shortcut(), QKeySequence("Ctrl+Shift+O"));
    EXPECT_EQ(frame.GetAction(ID_DEBUG_RESTART)->shortcut(), QKeySequence("Ctrl+Shift+F5"));
    for (const bool bStop : {false, true, false}) {
        frame.GiveQuitKeyToStop(bStop);
        EXPECT_EQ(frame.GetAction(bStop ? ID_DEBUG_STOP : ID_DEBUG_QUIT)->shortcut(), QKeySequence("Shift+F5"));
        EXPECT_TRUE(frame.GetAction(bStop ? ID_DEBUG_QUIT : ID_DEBUG_STOP)->shortcut().isEmpty());
        EXPECT_TRUE(frame.GetAction(bStop ? ID_DEBUG_STOP : ID_DEBUG_QUIT)->toolTip().contains("Shift+F5"));
        std::map<QString, unsigned> owners;
        for (const CommandInfo& c : FrameCommands())
            for (const QKeySequence& key : frame.GetAction(c.nID)->shortcuts()) {
                const auto [it, bNew] = owners.emplace(key.toString(), c.nID);
                EXPECT_TRUE(bNew || it->second == c.nID)
                    << key.toString().toStdString() << ": " << it->second << " and " << c.nID;
            }
    }
}

TEST_F(MainFrameTest, TheOutputPaneDocksBesideTheListsAndTogglesFromTheViewMenu)
{
    App app;
    CMainFrame frame(&app);
    frame.RestoreState();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    COutputPane* output = frame.GetOutputPane();
    ASSERT_NE(output, nullptr);
    CExprBar* global = frame.GetBar(ID_VIEW_GLOBAL_BAR);
    EXPECT_EQ(frame.dockWidgetArea(output), Qt::BottomDockWidgetArea);
    EXPECT_EQ(output->y(), global->y());
    EXPECT_GT(output->x(), global->x());
    EXPECT_GT(output->width(), global->width());   // its lines are wider than the lists' names
    frame.GetAction(ID_VIEW_OUTPUT_BAR)->trigger();
    EXPECT_FALSE(output->isVisible());
    frame.UpdateAllCommands();
    EXPECT_FALSE(frame.GetAction(ID_VIEW_OUTPUT_BAR)->isChecked());
}

namespace {
// The run commands' place in the chain: offered everything first, takes what it handles.
class RunTarget : public CCmdTarget {
public:
    RunTarget()
    {
        OnCommand(ID_APP_ABOUT, [this] { taken.push_back(ID_APP_ABOUT); });
        OnCommandRange(ID_FILE_RECENT_RUN_FIRST, ID_FILE_RECENT_RUN_LAST, [this](UINT nID) { taken.push_back(nID); });
    }
    std::vector<UINT> taken;
};
}

TEST_F(MainFrameTest, RecentRunsListTheLatestTenAndGoToTheRunTargetFirst)
{
    App app;
    CMainFrame frame(&app);
    RunTarget runs;
    frame.SetRunTarget(&runs);
    frame.GetAction(ID_APP_ABOUT)->trigger();
    EXPECT_EQ(app.m_nAbout, 0);
    EXPECT_EQ(runs.taken, std::vector<UINT>{ID_APP_ABOUT});

    frame.UpdateRecentRunsMenu();
    ASSERT_EQ(frame.GetRecentRunsMenu()->actions().size(), 1);
    EXPECT_FALSE(frame.GetRecentRunsMenu()->actions()[0]->isEnabled());   // none yet
    for (int i = 0; i < 12; ++i) {
        CRunSettings run;
        run.strProgram = QString("s%1.pl").arg(i);
        run.strDirectory = m_dir.path();
        run.arguments = {"a&b", "two words"};
        m_settings->GetRunHistory().Record(run);
    }
    frame.UpdateRecentRunsMenu();
    const QList<QAction*> items = frame.GetRecentRunsMenu()->actions();
    ASSERT_EQ(items.size(), CRunHistory::RecentRuns);
    EXPECT_EQ(items[0]->text(), "&1 s11.pl a&&b \"two words\"");
    EXPECT_TRUE(items[9]->text().startsWith("&0 s2.pl"));
    items[9]->trigger();
    EXPECT_EQ(runs.taken.back(), ID_FILE_RECENT_RUN_FIRST + 9);
}

namespace {
// A view that counts the go-to-line commands it receives.
class GotoView : public QWidget, public CView {
public:
    GotoView() { OnCommand(ID_EDIT_GOTO_LINE, [this] { ++m_nGoto; }); }
    void OnUpdate(CView*, long, void*) override {}
    int m_nGoto = 0;
};
}

TEST_F(MainFrameTest, DoubleClickOnTheLinePaneAsksTheViewForGoToLine)
{
    App app;
    CMainFrame frame(&app);
    auto* view = new GotoView;
    frame.SetScriptView(view, view);
    frame.resize(800, 400);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* bar = static_cast<CMainStatusBar*>(frame.statusBar());
    frame.SetLinePane(3);
    const QRect pane = bar->GetPaneRect(1);
    ASSERT_TRUE(pane.isValid());
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(2, pane.center().y()));   // message pane
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->m_nGoto, 0);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, pane.center());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->m_nGoto, 1);
}
