// A script that forks, debugged by the real module in a run the window started: the child starts
// a window of its own (a stand-in program that records what it is told), never this window's
// private socket, and this window names the child in its message pane.
#include "Session.h"
#include "app/MainFrame.h"
#include "app/ScriptApp.h"
#include "doc/ScriptDoc.h"
#include "res/Resource.h"
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// The child's window: answers create as a window of version 2, lets the child run on at every
// stop, quits at the end, and writes every request it gets to $CHILD_WINDOW_LOG, one a line.
const char* kChildWindow =
    "#!/usr/bin/env perl\n"
    "use strict; use warnings; use JSON::PP;\n"
    "open(my $s, '+<&=', 3) or exit 1;\n"
    "open(my $log, '>', $ENV{CHILD_WINDOW_LOG}) or exit 1;\n"
    "$s->autoflush(1); $log->autoflush(1);\n"
    "my $json = JSON::PP->new->canonical;\n"
    "while (my $line = <$s>) {\n"
    "    print $log $line;\n"
    "    my $m = $json->decode($line);\n"
    "    my $r = $m->{op} eq 'create' ? { protocol => 2 }\n"
    "          : $m->{op} =~ /\\A(?:stop|next)\\z/ ? { command => ($m->{reason} // '') eq 'end' ? 'q' : 'c' }\n"
    "          : undef;\n"
    "    print $s $json->encode({ id => $m->{id}, result => $r }), \"\\n\";\n"
    "    last if $m->{op} eq 'release';\n"
    "}\n";

// Sets environment variables for the test's lifetime.
class CEnvironment {
public:
    void Set(const char* name, const QString& value)
    {
        m_names.push_back(name);
        qputenv(name, value.toLocal8Bit());
    }
    ~CEnvironment()
    {
        for (const char* name : m_names)
            qunsetenv(name);
    }

private:
    std::vector<const char*> m_names;
};

std::vector<QJsonObject> ReadLog(const QString& path)
{
    std::vector<QJsonObject> requests;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                requests.push_back(QJsonDocument::fromJson(line).object());
    return requests;
}
}

TEST(EndToEndFork, AChildStartsAWindowOfItsOwnAndThisWindowNamesIt)
{
    Session s;
    const QString program = s.WriteFile("child-window", kChildWindow);
    ASSERT_FALSE(program.isEmpty());
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    const QString log = s.Dir() + "/child.log";
    CEnvironment env;
    env.Set("PERLSCOPE_SERVER", program);
    env.Set("CHILD_WINDOW_LOG", log);
    ASSERT_TRUE(s.Launch("my $pid = fork;\n"                 // 1
                         "if (!$pid) {\n"                     // 2
                         "    print \"child ran\\n\";\n"      // 3
                         "    exit 0;\n"                      // 4
                         "}\n"                                // 5
                         "waitpid $pid, 0;\n"                 // 6
                         "print \"parent $?\\n\";\n"));       // 7
    ASSERT_TRUE(s.WaitForStop(1));
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    // The parent waits for the child, which its window let run to its end.
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetRunState() == RunState::Ended; }));
    ASSERT_TRUE(s.WaitFor([&] { return s.Output().contains("parent 0"); }));
    EXPECT_TRUE(s.Output().contains("child ran"));

    const std::vector<QJsonObject> requests = ReadLog(log);
    ASSERT_GE(requests.size(), 3u);
    const QJsonObject create = requests.front();
    EXPECT_EQ(create.value("op").toString(), "create");
    EXPECT_EQ(create.value("protocol").toInt(), 2);
    EXPECT_GT(create.value("parent").toInt(), 0);
    const int nChild = create.value("pid").toInt();
    EXPECT_GT(nChild, 0);
    EXPECT_NE(nChild, create.value("parent").toInt());
    auto stop = std::find_if(requests.begin(), requests.end(),
                             [](const QJsonObject& r) { return r.value("op").toString() == "stop"; });
    ASSERT_NE(stop, requests.end());
    EXPECT_EQ(stop->value("line").toInt(), 2);
    EXPECT_EQ(stop->value("reason").toString(), "start");
    EXPECT_EQ(requests.back().value("op").toString(), "release");

    EXPECT_EQ(s.Frame()->GetPaneText(0), QStringLiteral("child %1 forked").arg(nChild));
}
