// The real debugger module against the real window where a debug run could be lost: an
// evaluation that never ends, Break against a script that takes the signal for itself, and
// stepping into a module the debugger might have loaded for itself.
#include "Session.h"
#include "app/ScriptApp.h"
#include "doc/ScriptDoc.h"
#include "res/Resource.h"
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

// A console statement that never ends ("1 while 1" has no time limit there) would hold the
// script for ever: Break, given while the window waits for its reply, ends it and the debug run
// goes on at the same stop.
TEST(NothingWedges, BreakEndsAnEvaluationThatNeverEnds)
{
    Session s;
    ASSERT_TRUE(s.Start("my $x = 41;\n$x++;\nprint \"$x\\n\";\n"));
    ASSERT_TRUE(s.WaitForStop(1));
    s.Command(ID_DEBUG_EXEC_3);
    ASSERT_TRUE(s.WaitForStop(2));
    bool bBreakTaken = false;
    QTimer::singleShot(500, [&] { bBreakTaken = s.Command(ID_DEBUG_32818); });
    // Should the Break not end it, the debugger is killed so that the test fails, not hangs.
    QTimer::singleShot(20000, [&] { s.Perl().kill(); });
    ASSERT_TRUE(s.Doc()->SendAndWait("x 1 while 1"));
    std::string path = s.Doc()->WaitReply();
    ASSERT_FALSE(path.empty());
    path.pop_back();
    QFile output(QString::fromStdString(path));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.readAll().toStdString(), "interrupted\n");
    EXPECT_TRUE(bBreakTaken);
    EXPECT_EQ(s.Doc()->GetCurrentLine(), 2);
    EXPECT_EQ(s.Evaluate("$x + 1"), "42");
    s.Command(ID_DEBUG_EXEC_3);
    EXPECT_TRUE(s.WaitForStop(3));
}

// A script with its own SIGURG handler (and one that it sets with local) keeps it, and Break
// still stops it.
TEST(NothingWedges, BreakWorksWhenTheScriptHandlesSigurgItself)
{
    Session s;
    ASSERT_TRUE(s.Start("my ($n, $got) = (0, 0);\n"
                        "$SIG{URG} = sub { $got++ };\n"
                        "while (1) {\n"
                        "    local $SIG{URG} = sub { $got += 10 } if $n % 2;\n"
                        "    kill 'URG', $$ if $n++ < 4;\n"
                        "}\n"));
    ASSERT_TRUE(s.WaitForStop(1));
    s.Command(ID_DEBUG_EXEC_1);
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->CanQueue() && s.Doc()->GetCommand().empty(); }));
    bool bSent = false;
    QTimer::singleShot(500, [&] { bSent = s.Command(ID_DEBUG_32818); });
    ASSERT_TRUE(s.WaitFor([&] {
        const int line = s.Doc()->GetCurrentLine();
        return bSent && line >= 3 && line <= 5 && s.Doc()->CanQueue();
    }));
    // Four signals of its own: two to the plain handler, two to the local one.
    EXPECT_EQ(s.Evaluate("$got"), "22");
}

// The debugger loads no module of the script's for itself, so JSON::PP keeps its hooks and
// Step into enters it.
TEST(NothingWedges, StepIntoEntersAModuleTheScriptUses)
{
    Session s;
    ASSERT_TRUE(s.Start("use JSON::PP;\nmy $j = JSON::PP->new;\nprint ref $j, \"\\n\";\n"));
    ASSERT_TRUE(s.WaitForStop(2));
    s.Command(ID_DEBUG_EXEC_2);
    ASSERT_TRUE(s.WaitFor([&] {
        const std::string& name = s.Doc()->GetScriptName();
        return name.size() > 10 && name.compare(name.size() - 10, 10, "JSON/PP.pm") == 0
            && s.Doc()->CanQueue();
    })) << s.Doc()->GetScriptName();
    EXPECT_EQ(s.Evaluate("__PACKAGE__"), "JSON::PP");
}
