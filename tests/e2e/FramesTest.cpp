// Frames of the call stack with the real module: the Call stack pane fills at each stop while it
// is shown, choosing a row evaluates in that frame (its line in the script pane, its lexicals in
// the Variables list and in an evaluation) until the next step goes back to where the script
// stands.
#include "Session.h"
#include "app/MainFrame.h"
#include "app/ScriptApp.h"
#include "doc/ScriptDoc.h"
#include "res/Resource.h"
#include "views/CallStackBar.h"
#include "views/ExprBar.h"
#include "views/ExprListView.h"
#include "views/ScriptView.h"
#include "dialogs/CallStackDlg.h"
#include "views/LineListBox.h"
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
const char* kRecursive =
    "sub fact {\n"                      // 1
    "    my ($n) = @_;\n"               // 2
    "    if ($n <= 1) {\n"              // 3
    "        my $k = $n;\n"             // 4
    "        return $k;\n"              // 5
    "    }\n"                           // 6
    "    return $n * fact($n - 1);\n"   // 7
    "}\n"                               // 8
    "my $r = fact(3);\n"                // 9
    "print \"$r\\n\";\n";               // 10

// The value the Variables list shows for name; empty when it has no such row.
std::string AutoValue(CMainFrame& frame, const std::string& name)
{
    const CExprListView& list = frame.GetBar(ID_VIEW_AUTO_BAR)->GetList();
    const auto& names = list.GetNames();
    const auto it = std::find(names.begin(), names.end(), name);
    const size_t i = size_t(it - names.begin());
    return it != names.end() && i < list.GetValues().size() ? list.GetValues()[i] : std::string();
}

std::string Evaluate(CScriptDoc& doc, const std::string& expr)
{
    if (!doc.SendAndWait("e " + expr))
        return "(not sent)";
    return doc.WaitReply();
}
}

TEST(Frames, ChoosingAnOuterFrameInThePaneEvaluatesThereUntilTheNextStep)
{
    Session s;
    ASSERT_TRUE(s.Start(kRecursive));
    ASSERT_TRUE(s.WaitForStop(9));
    CCallStackBar* pBar = s.Frame()->GetCallStackBar();
    ASSERT_NE(pBar, nullptr);
    pBar->show();
    ASSERT_TRUE(pBar->IsShown());
    CScriptDoc& doc = *s.Doc();
    // Shown at a stop: the frames of this stop come at once.
    ASSERT_TRUE(s.WaitFor([&] { return !doc.IsCallStackStale() && doc.CanQueue(); }));
    EXPECT_EQ(doc.GetCallFrames().GetCount(), 1);

    // Stopped in the innermost call: the pane follows by itself.
    ASSERT_TRUE(doc.QueueCommand("c 4"));
    ASSERT_TRUE(s.WaitForStop(4));
    ASSERT_TRUE(s.WaitFor([&] { return !doc.IsCallStackStale() && doc.CanQueue(); }));
    CCallStackView& list = pBar->GetList();
    ASSERT_EQ(list.GetLineCount(), 4);
    std::string row;
    list.GetLineText(2, row);
    EXPECT_NE(row.find("main::fact(3)"), std::string::npos) << row;
    EXPECT_EQ(doc.GetSelectedFrame(), 0);
    ASSERT_TRUE(s.WaitFor([&] { return AutoValue(*s.Frame(), "$n") == "1"; })) << AutoValue(*s.Frame(), "$n");

    // A click on fact(3)'s row: its line in the script pane, its $n everywhere.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(30, 2 * list.GetLineHeight() + 2));
    EXPECT_EQ(doc.GetSelectedFrame(), 2);
    EXPECT_EQ(doc.GetFrameLine(), 7);
    auto* pView = dynamic_cast<CScriptView*>(s.Frame()->GetActiveView());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetCurrentLine(), 6);
    EXPECT_TRUE(s.WaitFor([&] { return AutoValue(*s.Frame(), "$n") == "3" && doc.CanQueue(); }))
        << AutoValue(*s.Frame(), "$n");
    EXPECT_EQ(Evaluate(doc, "$n"), "3\n");
    EXPECT_EQ(Evaluate(doc, "$_[0] + 10"), "13\n") << "its arguments";

    // The next step goes back to where the script stands.
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_3));
    ASSERT_TRUE(s.WaitForStop(5));
    EXPECT_EQ(doc.GetSelectedFrame(), 0);
    EXPECT_EQ(doc.GetFrameLine(), -1);
    ASSERT_TRUE(s.WaitFor([&] { return !doc.IsCallStackStale() && doc.CanQueue(); }));
    EXPECT_EQ(Evaluate(doc, "$n"), "1\n");
    EXPECT_EQ(list.GetLeftMarks(0) & (1u << 1), 1u << 1) << "frame 0 marked again";
}

// The call stack dialog's Go to chooses the frame as the pane does, once the debugger's call that
// showed the dialog has returned.
TEST(Frames, TheDialogsGoToChoosesTheFrame)
{
    Session s;
    ASSERT_TRUE(s.Start(kRecursive));
    ASSERT_TRUE(s.WaitForStop(9));
    CScriptDoc& doc = *s.Doc();
    ASSERT_TRUE(doc.QueueCommand("c 4"));
    ASSERT_TRUE(s.WaitForStop(4));
    // The dialog runs its own loop: a timer of the test's looks for it there.
    bool bShown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = dynamic_cast<CCallStackDlg*>(QApplication::activeModalWidget());
        if (!dlg || bShown)
            return;
        bShown = true;
        dlg->GetFrameList()->m_nCurLine = 1;   // main::fact(2)
        dlg->OnSelChange();
        dlg->GetGotoButton()->click();
    });
    poll.start(10);
    ASSERT_TRUE(s.Command(ID_DEBUG_CALL_STACK));
    ASSERT_TRUE(s.WaitFor([&] { return doc.GetSelectedFrame() == 1 && doc.CanQueue(); }));
    EXPECT_TRUE(bShown);
    EXPECT_EQ(doc.GetFrameLine(), 7);
    EXPECT_EQ(Evaluate(doc, "$n"), "2\n");
}

TEST(Frames, AHiddenPaneCostsNoCallStackAtAStop)
{
    Session s;
    ASSERT_TRUE(s.Start(kRecursive));
    ASSERT_TRUE(s.WaitForStop(9));
    ASSERT_FALSE(s.Frame()->GetCallStackBar()->IsShown());
    ASSERT_TRUE(s.Doc()->QueueCommand("c 4"));
    ASSERT_TRUE(s.WaitForStop(4));
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->CanQueue(); }));
    EXPECT_TRUE(s.Doc()->IsCallStackStale());
    EXPECT_EQ(s.Doc()->GetCallFrames().GetCount(), 0);
}

// A frame in another file: choosing it shows that file at the frame's line (protocol 2, where the
// window can show any file), and evaluations see that frame's lexicals; the next stop shows the
// file where the script stands again.
TEST(Frames, AFrameInAModuleShowsTheModuleAtItsLine)
{
    Session s;
    const std::string mod = s.WriteFile("Runner.pm", "package Runner;\n"          // 1
                                                     "sub run {\n"                 // 2
                                                     "    my ($cb) = @_;\n"        // 3
                                                     "    my $where = 'Runner';\n" // 4
                                                     "    return $cb->();\n"       // 5
                                                     "}\n"                         // 6
                                                     "1;\n").toStdString();        // 7
    ASSERT_TRUE(s.Start("require './Runner.pm';\n"                       // 1
                        "sub inner {\n"                                  // 2
                        "    my $x = 5;\n"                               // 3
                        "    return $x;\n"                               // 4
                        "}\n"                                            // 5
                        "print Runner::run(\\&inner), \"\\n\";\n"));     // 6
    ASSERT_TRUE(s.WaitForStop(1)) << s.PerlStderr().toStdString();
    CScriptDoc& doc = *s.Doc();
    ASSERT_TRUE(doc.HasRunFiles());
    CCallStackBar* pBar = s.Frame()->GetCallStackBar();
    pBar->show();
    ASSERT_TRUE(s.WaitFor([&] { return !doc.IsCallStackStale() && doc.CanQueue(); }));
    ASSERT_TRUE(doc.QueueCommand("c 3"));
    ASSERT_TRUE(s.WaitForStop(3));
    ASSERT_TRUE(s.WaitFor([&] { return !doc.IsCallStackStale() && doc.CanQueue(); }));
    ASSERT_EQ(doc.GetCallFrames().GetCount(), 3);
    EXPECT_EQ(doc.GetCallFrames().Get(1).strLine, "5");

    CCallStackView& list = pBar->GetList();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(30, list.GetLineHeight() + 2));
    ASSERT_TRUE(s.WaitFor([&] { return doc.GetShownFile() == mod && doc.CanQueue(); })) << doc.GetShownFile();
    EXPECT_EQ(doc.GetSelectedFrame(), 1);
    EXPECT_EQ(doc.GetFrameLine(), 5);
    EXPECT_EQ(s.Frame()->GetScriptView()->GetCurrentLine(), 4);
    EXPECT_EQ(Evaluate(doc, "$where"), "Runner\n");

    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_3));
    ASSERT_TRUE(s.WaitForStop(4));
    EXPECT_TRUE(doc.IsShowingExecutionFile());
    EXPECT_EQ(doc.GetSelectedFrame(), 0);
    EXPECT_EQ(doc.GetFrameLine(), -1);
}
