// Runs the window starts itself, with the real module and the real window in this process: the
// script's terminal is the Output pane (output, input, end of input); Restart, Go after the end
// and Stop give new runs in the same window with its breakpoints, watches and bookmarks; a run
// from the Debug script dialog gets its settings, and Recent runs starts a run again.
#include "Session.h"
#include "app/MainFrame.h"
#include "app/ScriptApp.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include "views/ExprBar.h"
#include "views/ExprListView.h"
#include "views/ImageList.h"
#include "views/OutputPane.h"
#include "views/ScriptView.h"
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Types a line into the Output pane's input line, as the user does.
void TypeLine(Session& s, const QString& text)
{
    QLineEdit* input = s.Frame()->GetOutputPane()->GetInputLine();
    input->setText(text);
    QTest::keyClick(input, Qt::Key_Return);
}

bool OutputHas(Session& s, const QString& text, int nMs = 15000)
{
    return s.WaitFor([&] { return s.Output().contains(text); }, nMs);
}
}

TEST(WindowRuns, TheScriptTalksToTheOutputPaneThroughATerminal)
{
    Session s;
    ASSERT_TRUE(s.Launch("my $x = 1;\n"                                           // 1
                         "print -t STDIN && -t STDOUT ? \"tty\\n\" : \"no tty\\n\";\n"
                         "print \"\\e[31mred\\e[0m\\n\";\n"
                         "warn \"to stderr\\n\";\n"
                         "print \"name? \";\n"
                         "my $name = <STDIN>;\n"
                         "print \"hello $name\";\n"
                         "my @rest = <STDIN>;\n"
                         "print scalar(@rest), \" more, then the end of input\\n\";\n",
                         {"one arg"}));
    ASSERT_TRUE(s.WaitForStop(1));
    EXPECT_TRUE(s.Frame()->GetOutputPane()->IsInputEnabled());
    // Shift+F5 ends the script of this run (Stop); Quit keeps its menu entry without it.
    EXPECT_EQ(s.Frame()->GetAction(ID_DEBUG_STOP)->shortcut(), QKeySequence("Shift+F5"));
    EXPECT_TRUE(s.Frame()->GetAction(ID_DEBUG_QUIT)->shortcut().isEmpty());
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    // A prompt without a line end shows while the script waits for its input.
    ASSERT_TRUE(OutputHas(s, "name? ")) << s.Output().toStdString();
    const QString out = s.Output();
    EXPECT_TRUE(out.contains("\ntty\nred\nto stderr\nname? ")) << out.toStdString();
    EXPECT_FALSE(out.contains("\x1b")) << out.toStdString();
    TypeLine(s, "world");
    ASSERT_TRUE(OutputHas(s, "hello world\n")) << s.Output().toStdString();
    EXPECT_TRUE(s.Output().contains("name? world\n"));   // the terminal echoes what was typed
    TypeLine(s, "a");
    TypeLine(s, "b");
    s.Frame()->GetOutputPane()->GetEndOfInputButton()->click();
    ASSERT_TRUE(OutputHas(s, "2 more, then the end of input\n")) << s.Output().toStdString();
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetRunState() == RunState::Ended; }));
}

TEST(WindowRuns, RestartAndGoAfterTheEndKeepBreakpointsWatchesAndBookmarks)
{
    Session s;
    ASSERT_TRUE(s.Launch("my $x = 1;\n"            // 1
                         "$x = $x * 2;\n"          // 2
                         "$x = $x + 5;\n"          // 3
                         "print \"x=$x\\n\";\n"));  // 4
    ASSERT_TRUE(s.WaitForStop(1));
    CMainFrame* frame = s.Frame();
    CSettings* settings = GetAppSettings();
    ASSERT_TRUE(s.Doc()->QueueCommand(SetBreakpointCommand(3, DEFAULT_CONDITION)));
    ASSERT_TRUE(s.WaitFor([&] { return settings->FindBreakpoint(2) >= 0 && s.Doc()->CanQueue(); }));
    settings->ToggleBookmark(1);
    CExprListView& watch = frame->GetBar(ID_VIEW_WATCH_BAR)->GetList();
    watch.AddExpression("$x");   // the debugger is asked for the values at once
    ASSERT_TRUE(s.WaitFor([&] { return watch.GetValues().size() == 1 && s.Doc()->CanQueue(); }));
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitForStop(3));
    ASSERT_TRUE(s.WaitFor([&] { return watch.GetValues().size() == 1 && watch.GetValues()[0] == "2"; }));

    // Restart: a new perl from the start, in the same window, which replays the breakpoint.
    ASSERT_TRUE(s.Command(ID_DEBUG_RESTART));
    ASSERT_TRUE(s.WaitFor([&] { return s.Output().count("started.") == 2; }));
    ASSERT_TRUE(s.WaitForStop(1));
    EXPECT_EQ(s.Frame(), frame);
    EXPECT_TRUE(frame->isVisible());
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitForStop(3));
    ASSERT_TRUE(s.WaitFor([&] { return watch.GetValues().size() == 1 && watch.GetValues()[0] == "2"; }));
    EXPECT_TRUE(settings->HasBookmark(1));
    EXPECT_GE(settings->FindBreakpoint(2), 0);

    // The program's end: Go starts it again.
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetRunState() == RunState::Ended; }));
    EXPECT_TRUE(s.Output().contains("x=7\n")) << s.Output().toStdString();
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitFor([&] { return s.Output().count("started.") == 3; }));
    ASSERT_TRUE(s.WaitForStop(1));

    // Stop ends the script; the window stays and says how it ended, and can run it again.
    ASSERT_TRUE(s.Command(ID_DEBUG_STOP));
    ASSERT_TRUE(s.WaitFor([&] { return s.App().IsRunOver(); }));
    ASSERT_TRUE(OutputHas(s, "ended with exit status 0.")) << s.Output().toStdString();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->GetRunStateText(), "Ended");
    EXPECT_TRUE(frame->GetRunSentence().contains("exit status 0")) << frame->GetRunSentence().toStdString();
    EXPECT_FALSE(s.Command(ID_DEBUG_STOP));
    EXPECT_FALSE(s.Frame()->GetOutputPane()->IsInputEnabled());
    ASSERT_TRUE(s.Command(ID_DEBUG_RESTART));
    ASSERT_TRUE(s.WaitForStop(1));
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitForStop(3));
}

// A script that never reaches its next statement (it waits for input) does not take the quit:
// after the grace period perl is ended, and the window stays.
TEST(WindowRuns, StopEndsAScriptThatDoesNotTakeTheQuit)
{
    Session s;
    ASSERT_TRUE(s.Launch("my $line = <STDIN>;\nprint \"never\\n\";\n"));
    ASSERT_TRUE(s.WaitForStop(1));
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetRunState() == RunState::Running; }));
    // Once the frame shows the run (a moment later), the arrow of the last stop is greyed.
    constexpr unsigned kArrows = (1u << MARK_EXECUTION_POINT) | (1u << MARK_LAST_STOP);
    ASSERT_NE(s.Frame()->GetScriptView(), nullptr);
    EXPECT_TRUE(s.WaitFor([&] {
        return (s.Frame()->GetScriptView()->GetPane().GetLeftMarks(0) & kArrows) == 1u << MARK_LAST_STOP;
    }));
    ASSERT_TRUE(s.Command(ID_DEBUG_STOP));
    ASSERT_TRUE(s.WaitFor([&] { return s.App().IsRunOver(); }, 20000));
    EXPECT_FALSE(s.Output().contains("never"));
    EXPECT_TRUE(s.Frame()->isVisible());
    EXPECT_TRUE(s.Command(ID_DEBUG_EXEC_1));   // Go: again
    ASSERT_TRUE(s.WaitForStop(1));
}

TEST(WindowRuns, ADialogsRunGetsItsSettingsAndRecentRunsStartsOneAgain)
{
    Session s;
    ASSERT_TRUE(s.Launch("my $first = 1;\n"));
    ASSERT_TRUE(s.WaitForStop(1));
    QDir(s.Dir()).mkpath("work");
    QDir(s.Dir()).mkpath("lib2");
    s.WriteFile("lib2/Helper.pm", "package Helper;\nsub name { 'the helper' }\n1;\n");
    s.WriteFile("work/other.pl", "use Cwd;\n"                                        // 1
                                 "use Helper;\n"                                     // 2
                                 "print join('|', @ARGV), \"\\n\";\n"                // 3
                                 "print \"$ENV{PS_TEST_VAR}\\n\";\n"
                                 "print getcwd(), \"\\n\";\n"
                                 "print Helper::name(), \"\\n\";\n");
    CRunSettings run;
    run.strProgram = "other.pl";
    run.strDirectory = s.Dir() + "/work";
    run.arguments = {"a b", "c"};
    run.environment = {"PS_TEST_VAR=from the dialog"};
    run.includeDirs = {s.Dir() + "/lib2"};
    // Started while the first run stands at a line: that run ends first.
    ASSERT_TRUE(s.App().StartRun(run));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetScriptName() == "other.pl"; }));
    ASSERT_TRUE(s.WaitForStop(3));
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(OutputHas(s, "the helper\n")) << s.Output().toStdString();
    const QString out = s.Output();
    EXPECT_TRUE(out.contains("a b|c\nfrom the dialog\n" + QDir(s.Dir() + "/work").canonicalPath() + "\n"))
        << out.toStdString();

    // Both runs are remembered, the latest first; the menu starts the older one again.
    const CRunHistory& history = GetAppSettings()->GetRunHistory();
    ASSERT_EQ(history.GetCount(), 2);
    EXPECT_TRUE(history.Get(0) == run);
    s.Frame()->UpdateRecentRunsMenu();
    const QList<QAction*> items = s.Frame()->GetRecentRunsMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0]->text().contains("other.pl a b c") || items[0]->text().contains("other.pl \"a b\" c"))
        << items[0]->text().toStdString();
    items[1]->trigger();
    ASSERT_TRUE(s.WaitFor([&] { return QString::fromStdString(s.Doc()->GetScriptName()).endsWith("t.pl"); }));
    ASSERT_TRUE(s.WaitForStop(1));
}

// The window goes with its script's terminal: closing it while the script waits for input (and
// so cannot take the quit) ends the script after the grace period, then the window goes.
TEST(WindowRuns, ClosingTheWindowEndsAScriptThatWaitsForInput)
{
    Session s;
    ASSERT_TRUE(s.Launch("my $line = <STDIN>;\nprint \"never\\n\";\n"));
    ASSERT_TRUE(s.WaitForStop(1));
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetRunState() == RunState::Running; }));
    EXPECT_FALSE(s.Frame()->close());   // the quit is queued first
    ASSERT_TRUE(s.WaitFor([&] { return s.App().IsRunOver() && !s.Frame()->isVisible(); }, 20000));
    EXPECT_FALSE(s.Output().contains("never"));
}
