// Files of the run with the real module (protocol version 2): a breakpoint set in a module the
// script requires only later is pending, armed when it compiles and stops there, the pane
// following into that file; a line without a statement is refused with the reason; a used
// module's breakpoints come back in the next run from the create answer and stop at use time;
// the Open file of the run list names the compiled files.
#include "Session.h"
#include "app/MainFrame.h"
#include "app/ScriptApp.h"
#include "dialogs/OpenRunFileDlg.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "res/Resource.h"
#include "views/ImageList.h"
#include "views/ScriptView.h"
#include <gtest/gtest.h>

namespace {
const char* kLater =
    "package Later;\n"        // 1
    "sub twice {\n"           // 2
    "    my $v = shift;\n"    // 3
    "    return $v * 2;\n"    // 4
    "}\n"                     // 5
    "1;\n";                   // 6

// The state of the breakpoint on 1-based nLine of file; Sent when there is none.
BreakpointState StateAt(CScriptDoc& doc, const std::string& file, int nLine)
{
    const int i = doc.GetFileBreakpoints().Find(file, nLine);
    return i < 0 ? BreakpointState::Sent : doc.GetFileBreakpoints().Get(i).state;
}
}

TEST(RunFiles, ABreakpointInAModuleRequiredLaterStopsThereAndARefusedLineSaysWhy)
{
    Session s;
    const std::string later = s.WriteFile("Later.pm", kLater).toStdString();
    ASSERT_TRUE(s.Start("my $n = 4;\n"                         // 1
                        "require './Later.pm';\n"              // 2
                        "my $r = Later::twice($n);\n"          // 3
                        "print \"r=$r\\n\";\n"));              // 4
    ASSERT_TRUE(s.WaitForStop(1)) << s.PerlStderr().toStdString();
    CScriptDoc& doc = *s.Doc();
    ASSERT_TRUE(doc.HasRunFiles());

    // The module from disk, before it is loaded: F9 on line 3, and on line 5 (no statement).
    doc.ShowFile(later);
    ASSERT_TRUE(s.WaitFor([&] { return doc.GetShownFile() == later && doc.CanQueue(); }));
    EXPECT_FALSE(doc.IsShowingExecutionFile());
    CScriptView* view = s.Frame()->GetScriptView();
    ASSERT_NE(view, nullptr);
    view->SetCurrentLine(2);
    ASSERT_TRUE(s.Command(ID_DEBUG_TOGGLE_BREAKPOINT));
    ASSERT_TRUE(s.WaitFor([&] { return StateAt(doc, later, 3) == BreakpointState::Pending && doc.CanQueue(); }));
    ASSERT_TRUE(doc.ToggleShownBreakpoint(4));
    ASSERT_TRUE(s.WaitFor([&] { return StateAt(doc, later, 5) == BreakpointState::Pending && doc.CanQueue(); }));
    EXPECT_FALSE(s.Command(ID_DEBUG_EXEC_TO_CARET)) << "run to cursor names a line of the debugger's file";
    CScriptLineView& pane = view->GetPane();
    EXPECT_EQ(pane.GetLeftMarks(2) & ~(1u << MARK_CURRENT_LINE), 1u << MARK_PENDING_BREAKPOINT);
    EXPECT_EQ(pane.GetLeftMarks(0), 0u) << "no arrow in a file the debugger is not in";

    // Go: the module compiles (both are confirmed again) and the script stops in it; the pane
    // follows into the module with the arrow.
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitFor([&] { return doc.GetCurrentLine() == 3 && doc.GetScriptName() != "t.pl" && doc.CanQueue(); }))
        << doc.GetScriptName() << ":" << doc.GetCurrentLine();
    EXPECT_TRUE(doc.IsShowingExecutionFile());
    EXPECT_EQ(doc.GetShownFile(), later);
    EXPECT_EQ(StateAt(doc, later, 3), BreakpointState::Armed);
    ASSERT_EQ(StateAt(doc, later, 5), BreakpointState::Refused);
    EXPECT_NE(doc.GetFileBreakpoints().Get(doc.GetFileBreakpoints().Find(later, 5)).strReason.find("5"),
              std::string::npos);
    EXPECT_EQ(view->GetCurrentLine(), 2) << "the pane stands at the debugger's line";
    const unsigned kHere = (1u << MARK_CURRENT_LINE) | (1u << MARK_EXECUTION_POINT);
    EXPECT_EQ(pane.GetLeftMarks(2), kHere | (1u << MARK_BREAKPOINT));
    EXPECT_EQ(pane.GetLeftMarks(4), 1u << MARK_REFUSED_BREAKPOINT);
    // Disabled from the margin's command: a dashed ring, and the debugger has it deleted.
    ASSERT_TRUE(s.Command(ID_DEBUG_ENABLE_BREAKPOINT));
    ASSERT_TRUE(s.WaitFor([&] { return doc.CanQueue(); }));
    EXPECT_EQ(pane.GetLeftMarks(2), kHere | (1u << MARK_DISABLED_BREAKPOINT));
    EXPECT_TRUE(view->GetFileBar().isVisible());
    EXPECT_TRUE(view->GetFileBar().IsShowButtonVisible() == false);

    // The list of the run's files: the script first, the module with its %INC name.
    ASSERT_TRUE(doc.SendAndWait(DBG_LIST_FILES));
    std::string reply = doc.WaitReply();
    ASSERT_FALSE(reply.empty());
    reply.pop_back();
    const std::vector<CRunFile> files = ParseRunFiles(reply);
    ASSERT_GE(files.size(), 2u) << reply;
    EXPECT_EQ(files[0].strName, "t.pl");
    EXPECT_EQ(files[1].strInc, "./Later.pm");

    // Browsing the script again, then back to the execution point.
    doc.ShowFile("t.pl");
    ASSERT_TRUE(s.WaitFor([&] { return !doc.IsShowingExecutionFile() && doc.CanQueue(); }));
    EXPECT_TRUE(view->GetFileBar().IsShowButtonVisible());
    ASSERT_TRUE(s.Command(ID_DEBUG_SHOW_LINE));
    ASSERT_TRUE(s.WaitFor([&] { return doc.IsShowingExecutionFile() && doc.CanQueue(); }));
    EXPECT_EQ(view->GetCurrentLine(), 2);

    s.Command(ID_DEBUG_EXEC_1);
    ASSERT_TRUE(s.WaitForStop(-1));
    s.Command(ID_DEBUG_QUIT);
    ASSERT_TRUE(s.WaitFor([&] { return s.Perl().state() == QProcess::NotRunning; }));
    EXPECT_EQ(s.Perl().readAllStandardOutput(), "r=8\n");
}

TEST(RunFiles, AUsedModulesBreakpointsComeBackInTheNextRunAndStopAtUseTime)
{
    Session s;
    const std::string mod = s.WriteFile("Used.pm", "package Used;\n"          // 1
                                                   "our $ready = 1;\n"        // 2
                                                   "sub f { return 7 }\n"     // 3
                                                   "1;\n").toStdString();     // 4
    ASSERT_TRUE(s.Launch("use FindBin; use lib $FindBin::Bin;\n"   // 1
                         "use Used;\n"               // 2
                         "my $v = Used::f();\n"      // 3
                         "print \"v=$v\\n\";\n"));    // 4
    ASSERT_TRUE(s.WaitForStop(3)) << s.Output().toStdString();
    CScriptDoc& doc = *s.Doc();
    ASSERT_TRUE(doc.HasRunFiles());
    // In this run the module's file-level code has run and is gone: that line is refused, but
    // the window keeps it. One in its sub, disabled, stays in the window only.
    doc.ShowFile(mod);
    ASSERT_TRUE(s.WaitFor([&] { return doc.GetShownFile() == mod && doc.CanQueue(); }));
    ASSERT_TRUE(doc.SetFileBreakpoint(mod, 2, DEFAULT_CONDITION));
    ASSERT_TRUE(s.WaitFor([&] { return StateAt(doc, mod, 2) == BreakpointState::Refused && doc.CanQueue(); }));
    ASSERT_TRUE(doc.SetFileBreakpoint(mod, 3, DEFAULT_CONDITION));
    ASSERT_TRUE(s.WaitFor([&] { return StateAt(doc, mod, 3) == BreakpointState::Armed && doc.CanQueue(); }));
    ASSERT_TRUE(doc.EnableFileBreakpoint(doc.GetFileBreakpoints().Find(mod, 3), false));
    ASSERT_TRUE(s.WaitFor([&] { return doc.CanQueue(); }));

    // The next run: the enabled one goes with the create answer, is armed as the module
    // compiles, and stops while use runs it.
    ASSERT_TRUE(s.Command(ID_DEBUG_RESTART));
    ASSERT_TRUE(s.WaitFor([&] { return s.Output().count("started.") == 2; }));
    ASSERT_TRUE(s.WaitFor([&] { return doc.GetCurrentLine() == 2 && doc.GetShownFile() == mod && doc.CanQueue(); }))
        << doc.GetScriptName() << ":" << doc.GetCurrentLine();
    EXPECT_EQ(StateAt(doc, mod, 2), BreakpointState::Armed);
    const int iDisabled = doc.GetFileBreakpoints().Find(mod, 3);
    ASSERT_GE(iDisabled, 0) << "a disabled breakpoint is kept across runs";
    EXPECT_FALSE(doc.GetFileBreakpoints().Get(iDisabled).bEnabled);
    // Go: the disabled one does not stop; the script runs to its end.
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitFor([&] { return doc.GetRunState() == RunState::Ended; }));
    EXPECT_TRUE(s.Output().contains("v=7")) << s.Output().toStdString();
}
