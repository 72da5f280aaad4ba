// CFileBreakpoints: the debugger's confirmations (armed, pending, refused with its reason,
// cleared, and what no confirmation is), disabling, and the per-file slots of the settings store.
#include "TestSupport.h"
#include "doc/FileBreakpoints.h"
#include "platform/Profile.h"
#include "settings/Settings.h"
#include <gtest/gtest.h>

namespace {
const std::string kA = "/work/lib/A.pm";
}

TEST(FileBreakpoints, ConfirmationsRecordWhatTheDebuggerMadeOfEachBreakpoint)
{
    // In the rows with bTaken false, expected and reason are placeholders: the loop leaves those
    // rows before comparing them.
    const struct {
        const char* name;
        const char* state;
        bool bTaken;
        BreakpointState expected;
        const char* reason;
    } cases[] = {
        {"armed", "armed", true, BreakpointState::Armed, ""},
        {"pending", "pending", true, BreakpointState::Pending, ""},
        {"refused with a reason", "refused line 12 has no statement", true, BreakpointState::Refused,
         "line 12 has no statement"},
        {"refused without one", "refused", true, BreakpointState::Refused, ""},
        {"a word that only starts like it", "refusedx", false, BreakpointState::Sent, ""},
        {"unknown", "set", false, BreakpointState::Sent, ""},
    };
    for (const auto& c : cases) {
        CFileBreakpoints list;
        // The return value tells whether the state word was understood. A word that was not, such
        // as "refusedx", must also leave no entry behind.
        EXPECT_EQ(list.Confirm(kA, 12, "$x", c.state), c.bTaken) << c.name;
        ASSERT_EQ(list.GetCount(), c.bTaken ? 1 : 0) << c.name;
        if (!c.bTaken)
            continue;
        EXPECT_EQ(list.Get(0).state, c.expected) << c.name;
        EXPECT_EQ(list.Get(0).strReason, c.reason) << c.name;
        EXPECT_EQ(list.Get(0).strCondition, "$x") << c.name;
    }
}

TEST(FileBreakpoints, ALineHoldsOneBreakpointAndClearedKeepsOnlyTheDisabled)
{
    CFileBreakpoints list;
    list.Confirm(kA, 3, "1", "pending");
    list.Confirm("/work/lib/../lib/A.pm", 3, "$i > 2", "armed");   // the same file, replaced
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Get(0).strFile, kA) << "the name the window knows it by";
    EXPECT_EQ(list.Get(0).strCondition, "$i > 2");
    // A string eval is found by its whole name, so the same line in eval 4 is a different place.
    list.Confirm("(eval 3)[x.pl:1]", 3, "1", "armed");
    EXPECT_EQ(list.Find("(eval 3)[x.pl:1]", 3), 1);
    EXPECT_EQ(list.Find("(eval 4)[x.pl:1]", 3), -1);

    list.SetEnabled(0, false);
    EXPECT_TRUE(list.Confirm(kA, 3, "", "cleared"));
    ASSERT_EQ(list.Find(kA, 3), 0) << "the window deleted it in the debugger itself: it stays";
    EXPECT_FALSE(list.Get(0).bEnabled);
    list.SetEnabled(0, true);
    EXPECT_EQ(list.Get(0).state, BreakpointState::Sent) << "enabled again: not confirmed yet";
    // The same confirmation as before now removes the entry, since it is enabled again.
    list.Confirm(kA, 3, "", "cleared");
    EXPECT_EQ(list.Find(kA, 3), -1);
    EXPECT_TRUE(list.Confirm(kA, 99, "", "cleared")) << "also when there was none";
}

TEST(FileBreakpoints, SavedPerFileAndLoadedForEveryFileButNoStringEval)
{
    QTemporaryDir dir;
    // Set before the settings are created, so that what the test saves goes to the temporary
    // directory.
    Profile::SetFile(dir.filePath("profile.ini").toStdString());
    {
        CSettings settings;
        CFileBreakpoints list;
        list.Confirm(kA, 5, "1", "armed");
        list.Confirm(kA, 8, "$n", "refused line 8 has no statement");
        list.Confirm("/work/b.pl", 2, "1", "pending");
        list.Confirm("-e", 1, "1", "armed");
        list.SetEnabled(1, false);
        for (const std::string& f : list.GetFiles())
            list.Save(settings, f);

        CFileBreakpoints again;
        again.Load(settings);
        ASSERT_EQ(again.GetCount(), 3) << "-e is not kept";
        const int i = again.Find(kA, 8);
        // Find gives -1 for a missing entry, which must not reach Get as an index.
        ASSERT_GE(i, 0);
        EXPECT_FALSE(again.Get(i).bEnabled);
        EXPECT_EQ(again.Get(i).strCondition, "$n");
        EXPECT_EQ(again.Get(again.Find(kA, 5)).state, BreakpointState::Sent) << "the new run confirms again";
        EXPECT_GE(again.Find("/work/b.pl", 2), 0);
    }
    // The profile path is static and outlives this test, while the temporary directory does not.
    Profile::SetFile("");
}
