// The real debugger module against the real document: stepping, breakpoints with conditions,
// run to line, advance, watches, tips, the console, source delivery, break, quit, and either
// side going away. Every wait is generous and ends the test rather than hanging.
#include "Session.h"
#include "app/MainFrame.h"
#include "app/ScriptApp.h"
#include "doc/ScriptDoc.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include "views/ExprBar.h"
#include "views/ExprListView.h"
#include "platform/StringTable.h"
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {
const char* kNested =
    "use strict;\n"                 // 1
    "sub leaf {\n"                  // 2
    "    my $v = shift;\n"          // 3
    "    return $v + 1;\n"          // 4
    "}\n"                           // 5
    "sub mid {\n"                   // 6
    "    my $a = leaf($_[0]);\n"    // 7
    "    my $b = leaf($a);\n"       // 8
    "    return $a + $b;\n"         // 9
    "}\n"                           // 10
    "my $x = mid(1);\n"             // 11
    "print \"x=$x\\n\";\n";         // 12

const char* kTwoCalls =
    "sub f {\n"                     // 1
    "    my $n = shift;\n"          // 2
    "    my $m = $n * 2;\n"         // 3
    "    return $m;\n"              // 4
    "}\n"                           // 5
    "my $r = f(3);\n"               // 6
    "my $s = f(4);\n"               // 7
    "print \"$r $s\\n\";\n";        // 8
}

TEST(EndToEnd, SteppingIntoOverAndOutOfNestedSubs)
{
    Session s;
    ASSERT_TRUE(s.Start(kNested));
    ASSERT_TRUE(s.WaitForStop(11)) << s.PerlStderr().toStdString();
    EXPECT_GT(s.Doc()->GetLineCount(), 10);
    EXPECT_EQ(s.Frame()->windowTitle(), QCoreApplication::applicationName() + " - t.pl");
    // At a stop every command of the window is there to use.
    s.Frame()->UpdateAllCommands();
    for (unsigned id : {ID_APP_OPTIONS, ID_TOOLS_CUSTOMIZE, ID_APP_ABOUT, ID_DEBUG_BREAKPOINTS,
                        ID_DEBUG_EVALUATE, ID_DEBUG_CONSOLE, ID_DEBUG_COMMAND, ID_EDIT_FIND,
                        ID_EDIT_GOTO_LINE, ID_EDIT_TOGGLE_BOOKMARK, ID_DEBUG_CALL_STACK})
        EXPECT_TRUE(s.Frame()->GetAction(id)->isEnabled()) << id;
    // The default tool is the first item of the Tools menu, with its shortcut.
    const QList<QAction*> tools = s.Frame()->GetToolsMenu()->actions();
    ASSERT_FALSE(tools.isEmpty());
    EXPECT_TRUE(tools[0]->text().startsWith("Open in &editor")) << tools[0]->text().toStdString();
    EXPECT_EQ(tools[0]->shortcut(), QKeySequence("Ctrl+1"));
    struct { unsigned cmd; int line; } steps[] = {
        {ID_DEBUG_EXEC_2, 7}, {ID_DEBUG_EXEC_2, 3}, {ID_DEBUG_EXEC_3, 4}, {ID_DEBUG_EXEC_3, 8},
        {ID_DEBUG_EXEC_3, 9}, {ID_DEBUG_EXEC_4, 12},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(s.Command(step.cmd)) << "disabled before line " << step.line;
        ASSERT_TRUE(s.WaitForStop(step.line)) << "expected line " << step.line << ", at "
                                              << s.Doc()->GetCurrentLine();
    }
    s.Command(ID_DEBUG_EXEC_1);
    ASSERT_TRUE(s.WaitForStop(-1));   // the end of the program, still serving
    EXPECT_EQ(s.Evaluate("1 + 1"), "2");
    s.Command(ID_DEBUG_QUIT);
    ASSERT_TRUE(s.WaitFor([&] { return s.Perl().state() == QProcess::NotRunning; }));
    EXPECT_EQ(s.Perl().exitCode(), 0);
    EXPECT_EQ(s.Perl().readAllStandardOutput(), "x=5\n");
}

TEST(EndToEnd, ConditionalBreakpointStopsOnlyWhenItsConditionHolds)
{
    Session s;
    ASSERT_TRUE(s.Start("my $sum = 0;\nfor my $i (1..6) {\n    $sum += $i;\n}\nprint \"$sum\\n\";\n"));
    ASSERT_TRUE(s.WaitForStop(1));
    ASSERT_TRUE(s.Doc()->QueueCommand("b 3 $i == 4"));
    ASSERT_TRUE(s.WaitFor([] { return GetAppSettings()->FindBreakpoint(2) >= 0; }));
    EXPECT_EQ(GetAppSettings()->GetBreakpointCondition(GetAppSettings()->FindBreakpoint(2)), "$i == 4");
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->CanQueue(); }));
    s.Command(ID_DEBUG_EXEC_1);
    ASSERT_TRUE(s.WaitForStop(3));
    EXPECT_EQ(s.Evaluate("$i"), "4");
    EXPECT_EQ(s.Evaluate("$sum"), "6");
    s.Command(ID_DEBUG_EXEC_1);
    ASSERT_TRUE(s.WaitForStop(-1));   // no further stop: 5 and 6 do not hold
    EXPECT_EQ(s.Evaluate("$main::sum // 'lexical'"), "lexical");
}

TEST(EndToEnd, RunToLineAndAdvance)
{
    Session s;
    ASSERT_TRUE(s.Start(kTwoCalls));
    ASSERT_TRUE(s.WaitForStop(6));
    ASSERT_TRUE(s.Doc()->QueueCommand("c 3"));
    ASSERT_TRUE(s.WaitForStop(3));
    EXPECT_EQ(s.Evaluate("$n"), "3");
    ASSERT_TRUE(s.Doc()->QueueCommand("u 8"));   // the sub returns before line 8 is reached
    ASSERT_TRUE(s.WaitForStop(7));
    ASSERT_TRUE(s.Doc()->QueueCommand("c 8"));
    ASSERT_TRUE(s.WaitForStop(8));
    EXPECT_EQ(s.Evaluate("\"$r $s\""), "6 8");
}

TEST(EndToEnd, WatchesAndTipsShowTheSubsLexicals)
{
    Session s;
    ASSERT_TRUE(s.Start(kTwoCalls));
    ASSERT_TRUE(s.WaitForStop(6));
    s.Command(ID_DEBUG_EXEC_2);
    ASSERT_TRUE(s.WaitForStop(2));
    s.Command(ID_DEBUG_EXEC_3);
    s.Command(ID_DEBUG_EXEC_3);   // refused: the first step is still pending
    ASSERT_TRUE(s.WaitForStop(3));
    CExprListView& watch = s.Frame()->GetBar(ID_VIEW_WATCH_BAR)->GetList();
    watch.AddExpression("$n");   // each addition asks the debugger for the values again
    ASSERT_TRUE(s.WaitFor([&] { return watch.GetValues().size() == 1 && watch.GetValues()[0] == "3" && s.Doc()->CanQueue(); }));
    watch.AddExpression("[map { $_ * $n } 1..3]");
    ASSERT_TRUE(s.WaitFor([&] { return watch.GetValues().size() == 2 && !watch.GetValues()[1].empty(); }));
    EXPECT_EQ(watch.GetValues()[1], "[3, 6, 9]");
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->CanQueue(); }));
    s.Command(ID_DEBUG_EXEC_3);   // the next stop brings the values there
    ASSERT_TRUE(s.WaitForStop(4));
    ASSERT_TRUE(s.WaitFor([&] { return watch.GetValues().size() == 2 && watch.GetValues()[1] == "[3, 6, 9]"; }));

    s.Doc()->EvaluateTip("$n");
    std::string tip;
    ASSERT_TRUE(s.Doc()->LookupTip("$n", tip));
    EXPECT_EQ(tip, "$n = 3");
    // Text with non-ASCII characters reaches the script as the bytes typed, and comes back so.
    const std::string expr = "q(caf\xC3\xA9) . length q(\xC3\xA9)";
    s.Doc()->EvaluateTip(expr);
    ASSERT_TRUE(s.Doc()->LookupTip(expr, tip));
    EXPECT_EQ(tip, expr + " = caf\xC3\xA9" "2");
}

TEST(EndToEnd, ConsoleOutputGoesToTheFileItNames)
{
    Session s;
    ASSERT_TRUE(s.Start(kTwoCalls));
    ASSERT_TRUE(s.WaitForStop(6));
    ASSERT_TRUE(s.Doc()->SendAndWait("x print qq(hello\\n); warn qq(careful\\n);"));
    std::string file = s.Doc()->WaitReply();
    ASSERT_FALSE(file.empty());
    file.pop_back();
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
    EXPECT_EQ(f.readAll(), "hello\ncareful\n");
    f.remove();
}

TEST(EndToEnd, SourceOfMinusEArrivesThroughTheChannel)
{
    Session s;
    ASSERT_TRUE(s.Start("", {"-e", "my $x = 1;\nmy $y = 2;\nprint $x + $y;\n"}));
    ASSERT_TRUE(s.WaitForStop(1));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetLineCount() >= 3 && !s.Doc()->GetLine(2).empty(); }));
    std::string all;
    for (int i = 0; i < s.Doc()->GetLineCount(); ++i)
        all += "[" + std::string(s.Doc()->GetLine(i)) + "]";
    EXPECT_EQ(std::string(s.Doc()->GetLine(1)), "my $y = 2;") << all;
    EXPECT_EQ(s.Doc()->GetScriptName(), "-e");
}

TEST(EndToEnd, BreakStopsAnEndlessLoop)
{
    Session s;
    ASSERT_TRUE(s.Start("my $n = 0;\nwhile (1) {\n    $n++;\n}\n"));
    ASSERT_TRUE(s.WaitForStop(1));
    s.Command(ID_DEBUG_EXEC_1);
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->CanQueue() && s.Doc()->GetCommand().empty(); }));
    bool sent = false;
    QTimer::singleShot(300, [&] {
        s.Command(ID_DEBUG_32818);
        sent = true;
    });
    ASSERT_TRUE(s.WaitFor([&] {
        const int line = s.Doc()->GetCurrentLine();
        return sent && (line == 2 || line == 3) && s.Doc()->CanQueue();
    }));
    EXPECT_GT(std::stoi(s.Evaluate("$n")), 0);
}

// Break while the window waits for a console statement's reply: the statement ends, its output
// says so, and the stop goes on.
TEST(EndToEnd, BreakEndsAConsoleStatementTheWindowWaitsFor)
{
    Session s;
    ASSERT_TRUE(s.Start(kTwoCalls));
    ASSERT_TRUE(s.WaitForStop(6));
    ASSERT_TRUE(s.Doc()->SendAndWait("x 1 while 1"));
    bool bBreak = false;
    QTimer::singleShot(300, [&] { bBreak = s.Command(ID_DEBUG_32818); });
    // Without the Break the statement never ends: the end of perl ends the wait instead.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { s.Perl().kill(); });
    watchdog.start(10000);
    std::string file = s.Doc()->WaitReply();
    watchdog.stop();
    EXPECT_TRUE(bBreak);
    ASSERT_FALSE(file.empty());
    file.pop_back();
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
    EXPECT_EQ(f.readAll(), "interrupted\n");
    f.remove();
    EXPECT_TRUE(s.WaitForStop(6));
    EXPECT_EQ(s.Evaluate("1 + 1"), "2");   // the debug run goes on
}

// The window stays with what it showed last and says the debugger has gone.
TEST(EndToEnd, DebuggerKilledInTheMiddleOfAWaitLeavesTheWindowDisconnected)
{
    Session s;
    ASSERT_TRUE(s.Start(kTwoCalls));
    ASSERT_TRUE(s.WaitForStop(6));
    const qint64 pid = s.Perl().processId();
    ::kill(pid_t(pid), SIGSTOP);   // it takes no more commands ...
    QTimer::singleShot(300, [pid] { ::kill(pid_t(pid), SIGKILL); });   // ... and then dies
    // The command may still go out (a debugger that is parked in its stop request takes it with
    // the answer), but no reply ever comes: the wait ends empty when the debugger dies.
    if (s.Doc()->SendAndWait("e 1"))
        EXPECT_EQ(s.Doc()->WaitReply(), "");
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->IsReleased(); }));
    EXPECT_EQ(s.Doc()->GetRunState(), RunState::Disconnected);
    EXPECT_TRUE(s.Frame()->isVisible());
    EXPECT_EQ(s.Frame()->GetRunStateText(), LoadQString(50093));
    EXPECT_FALSE(s.Command(ID_DEBUG_EXEC_3));
}

// The call-stack dialog keeps the debugger's call open while the user looks; the debugger dying
// meanwhile closes it, and the window says the debugger has gone.
TEST(EndToEnd, DebuggerKilledWhileTheCallStackDialogIsOpen)
{
    Session s;
    ASSERT_TRUE(s.Start(kTwoCalls));
    ASSERT_TRUE(s.WaitForStop(6));
    // The dialog's own loop runs inside the pump of WaitFor: the debugger dies from a timer.
    // Should the window not close it, the timer does after 10 s, so that the test fails
    // instead of hanging in the dialog.
    const pid_t pid = pid_t(s.Perl().processId());
    bool bShown = false, bLeftOpen = false;
    QElapsedTimer sinceKill;
    QTimer killer;
    QObject::connect(&killer, &QTimer::timeout, [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (!bShown && pModal) {
            bShown = true;
            ::kill(pid, SIGKILL);
            sinceKill.start();
        } else if (bShown && pModal && sinceKill.elapsed() > 10000) {
            bLeftOpen = true;
            pModal->close();
        }
    });
    killer.start(50);
    ASSERT_TRUE(s.Command(ID_DEBUG_CALL_STACK));
    ASSERT_TRUE(s.WaitFor([&] {
        return bShown && QApplication::activeModalWidget() == nullptr && s.Doc()->IsReleased()
            && s.Frame()->GetRunStateText() == LoadQString(50093);
    }));
    EXPECT_FALSE(bLeftOpen);
    EXPECT_TRUE(s.Frame()->isVisible());
}

// What the window says of the run: stopped at a line, running after a step was taken, ended.
TEST(EndToEnd, TheFrameSaysWhatTheScriptIsDoing)
{
    Session s;
    ASSERT_TRUE(s.Start("my $x = 1;\nmy $line = <STDIN>;\nprint $x;\n"));
    ASSERT_TRUE(s.WaitForStop(1));
    EXPECT_EQ(s.Frame()->GetRunStateText(), LoadQString(50200));   // Stopped at the start
    EXPECT_TRUE(s.Frame()->GetRunSentence().contains("line 1")) << s.Frame()->GetRunSentence().toStdString();
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_3));
    ASSERT_TRUE(s.WaitForStop(2));
    EXPECT_EQ(s.Frame()->GetRunStateText(), LoadQString(50201));   // Stopped: step
    // The script now waits for input: it runs, and the window says so.
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_3));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetRunState() == RunState::Running; }));
    // The frame says so once the run lasts.
    EXPECT_TRUE(s.WaitFor([&] { return s.Frame()->GetRunStateText() == LoadQString(50090); }));
    s.Perl().write("typed\n");
    s.Perl().closeWriteChannel();
    ASSERT_TRUE(s.WaitForStop(3));
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetRunState() == RunState::Ended; }));
    EXPECT_EQ(s.Frame()->GetRunStateText(), FormatString1(50209, "0"));   // Ended (exit status 0)
    EXPECT_FALSE(s.Doc()->QueueCommand("c"));   // nothing left to run; the run goes on
    EXPECT_FALSE(s.Doc()->IsReleased());
}

TEST(EndToEnd, WindowGoneTheScriptRunsToItsEndWithOneWarning)
{
    Session s;
    ASSERT_TRUE(s.Start(kNested));
    ASSERT_TRUE(s.WaitForStop(11));
    s.CloseApp();
    ASSERT_TRUE(s.Perl().waitForFinished(15000));
    EXPECT_EQ(s.Perl().exitCode(), 0);
    EXPECT_EQ(s.Perl().readAllStandardOutput(), "x=5\n");
    EXPECT_EQ(s.PerlStderr().count(u'\n'), 1) << s.PerlStderr().toStdString();
}

TEST(EndToEnd, CallStackListsTheFramesInnermostFirst)
{
    Session s;
    ASSERT_TRUE(s.Start(kTwoCalls));
    ASSERT_TRUE(s.WaitForStop(6));
    ASSERT_TRUE(s.Doc()->QueueCommand("c 3"));
    ASSERT_TRUE(s.WaitForStop(3));
    std::string texts, files, lines;
    bool shown = false;
    // The dialog would wait for the user; the lists it would show are what matters here.
    s.Doc()->SetCallStackHandler([&](const CPath&, const CPath&, const std::string& t,
                                     const std::string& f, const std::string& l) {
        texts = t;
        files = f;
        lines = l;
        shown = true;
    });
    ASSERT_TRUE(s.Command(ID_DEBUG_CALL_STACK));
    ASSERT_TRUE(s.WaitFor([&] { return shown; }));
    EXPECT_EQ(texts, "main::f(3)\x1e" "main\x1e");
    EXPECT_EQ(files, "t.pl\x1e" "t.pl\x1e");
    EXPECT_EQ(lines, "3\x1e" "6\x1e");
}

// The stop options reach the real module, as after an OK in the options sheet: with "stop at a
// die inside eval" on, a die that an eval catches stops at its line, and the script goes on
// after it as it would.
TEST(EndToEnd, ADieInsideEvalStopsWhenTheOptionIsOn)
{
    Session s;
    ASSERT_TRUE(s.Start("my $x = 1;\neval { die \"caught\\n\" };\nprint \"after: $@\";\n"));
    ASSERT_TRUE(s.WaitForStop(1));
    GetAppSettings()->SetStopOptions(true, true, false);
    ASSERT_TRUE(s.Doc()->SendStopOptions());
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->CanQueue(); }));
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitForStop(2));
    // The window says why, with the message in full.
    EXPECT_EQ(s.Frame()->GetRunStateText(), LoadQString(50207));   // Stopped: die inside eval
    EXPECT_EQ(s.Frame()->GetRunMessage(), "caught");
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetRunState() == RunState::Ended; }));
    EXPECT_EQ(s.Frame()->GetRunMessage(), "");
}

// A die that nothing catches: the stop says so with its message, and the end that follows gives
// the exit status and the same message.
TEST(EndToEnd, AnUncaughtDieIsShownAtItsStopAndAtTheEnd)
{
    Session s;
    ASSERT_TRUE(s.Start("my $x = 1;\ndie \"boom\\n\";\n"));
    ASSERT_TRUE(s.WaitForStop(1));
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitForStop(2));
    EXPECT_EQ(s.Frame()->GetRunStateText(), LoadQString(50206));   // Stopped: uncaught die
    EXPECT_EQ(s.Frame()->GetRunMessage(), "boom");
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetRunState() == RunState::Ended; }));
    EXPECT_EQ(s.Frame()->GetRunStateText(), FormatString1(50209, "255"));
    EXPECT_EQ(s.Frame()->GetRunMessage(), "boom");
}

// Protocol version 2 with the real module: stepping onto a die at file level stops twice at its
// line, once by the step and once as the die that nothing catches, which brings its message in
// full; the end then says with which status the program ended and which die ended it.
TEST(EndToEnd, SteppingOntoAFileLevelDieShowsTheDieAndItsMessage)
{
    Session s;
    ASSERT_TRUE(s.Start("my $x = 1;\ndie \"boom\\nsecond line\\n\";\n"));
    ASSERT_TRUE(s.WaitForStop(1));
    EXPECT_EQ(s.Doc()->GetLastStop().reason, StopReason::Start);
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_2));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetLastStop().reason == StopReason::Step && s.Doc()->CanQueue(); }));
    EXPECT_EQ(s.Doc()->GetCurrentLine(), 2);
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_2));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetLastStop().reason == StopReason::Die && s.Doc()->CanQueue(); }));
    EXPECT_EQ(s.Doc()->GetCurrentLine(), 2);
    EXPECT_EQ(s.Doc()->GetLastStop().strMessage, "boom\nsecond line\n");
    EXPECT_EQ(s.Frame()->GetRunStateText(), LoadQString(50206));   // Stopped: uncaught die
    EXPECT_EQ(s.Frame()->GetRunMessage(), "boom\nsecond line");
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetRunState() == RunState::Ended && s.Doc()->CanQueue(); }));
    const CStopRecord end = s.Doc()->GetLastStop();
    EXPECT_EQ(end.reason, StopReason::End);
    EXPECT_EQ(end.strMessage, "boom\nsecond line\n");
    s.Command(ID_DEBUG_QUIT);
    ASSERT_TRUE(s.WaitFor([&] { return s.Perl().state() == QProcess::NotRunning; }));
    EXPECT_EQ(end.nStatus, s.Perl().exitCode());
    EXPECT_NE(end.nStatus, 0);
}

// Nothing the window evaluates ends the script: "e CORE::exit 3" answers its error, a watch
// "exit 5" shows one at every stop, and the script runs on to its own end, whose exit status
// the window is told.
TEST(EndToEnd, EvaluationsCannotEndTheRunAndTheEndTellsTheExitStatus)
{
    Session s;
    ASSERT_TRUE(s.Start("my $x = 1;\n$x++;\nexit 3;\n"));
    ASSERT_TRUE(s.WaitForStop(1));
    EXPECT_EQ(s.Evaluate("CORE::exit 3"), "exit is not run from an evaluation");
    CExprListView& watch = s.Frame()->GetBar(ID_VIEW_WATCH_BAR)->GetList();
    watch.AddExpression("exit 5");
    const auto refused = [&] {
        return watch.GetValues().size() == 1 && watch.GetValues()[0] == "exit is not run from an evaluation"
            && s.Doc()->CanQueue();
    };
    ASSERT_TRUE(s.WaitFor(refused));
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_3));
    ASSERT_TRUE(s.WaitForStop(2));
    ASSERT_TRUE(s.WaitFor(refused));
    EXPECT_EQ(s.Perl().state(), QProcess::Running);
    EXPECT_EQ(s.Evaluate("$x"), "1");
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetRunState() == RunState::Ended && s.Doc()->CanQueue(); }));
    EXPECT_EQ(s.Doc()->GetLastStop().nStatus, 3);
    EXPECT_EQ(s.Frame()->GetRunStateText(), FormatString1(50209, "3"));
    EXPECT_EQ(s.Frame()->GetRunMessage(), "");
    s.Command(ID_DEBUG_QUIT);
    ASSERT_TRUE(s.WaitFor([&] { return s.Perl().state() == QProcess::NotRunning; }));
    EXPECT_EQ(s.Perl().exitCode(), 3);
}
