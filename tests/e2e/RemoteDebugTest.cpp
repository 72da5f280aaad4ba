// Debugging over TCP, as from another machine: the window listens on tcp:127.0.0.1:0 and prints
// the variables to run perl with; perl with a wrong token is turned away and runs undebugged while
// the window waits on; perl with the printed ones is debugged, its source sent by the debugger
// because the window cannot read the script.
#include "Session.h"
#include "app/CommandLine.h"
#include "app/ScriptApp.h"
#include "doc/ScriptDoc.h"
#include "res/Resource.h"
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
// What fn writes to standard output (descriptor 1 is a pipe meanwhile); only what it flushed
// itself arrives.
QByteArray CapturedStdout(const std::function<void()>& fn)
{
    std::fflush(stdout);
    int p[2];
    if (::pipe(p) != 0)
        return QByteArray();
    const int saved = ::dup(1);
    ::dup2(p[1], 1);
    ::close(p[1]);
    fn();
    ::dup2(saved, 1);
    ::close(saved);
    QByteArray out;
    char buf[4096];
    ::fcntl(p[0], F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;)
        out.append(buf, n);
    ::close(p[0]);
    return out;
}

void StartPerl(QProcess& perl, const Session& s, const QString& connect, const QString& token,
               const QStringList& script)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PERLSCOPE_CONNECT", connect);
    env.insert("PERLSCOPE_TOKEN", token);
    env.remove("PERLSCOPE_SERVER");
    perl.setProcessEnvironment(env);
    perl.setWorkingDirectory(s.Dir());
    perl.start("perl", QStringList{"-I" + QString::fromStdString(SourceDir()) + "/perl/lib",
                                   "-d:Perlscope"} + script);
}
}

TEST(RemoteDebug, OverTcpWithThePrintedTokenOnly)
{
    Session s;
    s.WriteFile("t.pl", "BEGIN { unlink __FILE__ }\n"   // 1: unreadable, as on another machine
                        "my $x = 41;\n"                 // 2
                        "$x++;\n"                       // 3
                        "print \"x=$x\\n\";\n");        // 4
    CCommandLine cl = CCommandLine::Parse({"--listen", "tcp:127.0.0.1:0"});
    ASSERT_EQ(cl.mode, CCommandLine::Mode::Listen) << cl.strError.toStdString();
    bool bListening = false;
    const QString printed = QString::fromLocal8Bit(CapturedStdout([&] { bListening = s.App().InitInstance(cl); }));
    ASSERT_TRUE(bListening);
    const QRegularExpressionMatch m = QRegularExpression(
        "\\APERLSCOPE_CONNECT=(tcp:127\\.0\\.0\\.1:[1-9][0-9]*) PERLSCOPE_TOKEN=([0-9a-f]{32,})\\n\\z")
        .match(printed);
    ASSERT_TRUE(m.hasMatch()) << printed.toStdString();

    QProcess stranger;
    StartPerl(stranger, s, m.captured(1), QString(m.captured(2).size(), u'0'), {"-e", "print qq{ran\\n}"});
    ASSERT_TRUE(s.WaitFor([&] { return stranger.state() == QProcess::NotRunning; }));
    EXPECT_EQ(stranger.exitCode(), 0);
    EXPECT_EQ(stranger.readAllStandardOutput(), "ran\n");
    EXPECT_TRUE(stranger.readAllStandardError().contains("BadToken: wrong token"));
    EXPECT_EQ(s.Doc(), nullptr);

    StartPerl(s.Perl(), s, m.captured(1), m.captured(2), {"t.pl"});
    ASSERT_TRUE(s.WaitForStop(2)) << s.Perl().readAllStandardError().toStdString();
    EXPECT_TRUE(s.Doc()->GetFilePath().IsEmpty());
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->GetLineCount() == 4 && !s.Doc()->GetLine(3).empty(); }));
    EXPECT_EQ(std::string(s.Doc()->GetLine(1)), "my $x = 41;");
    for (int nLine : {3, 4}) {
        ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_3));
        ASSERT_TRUE(s.WaitForStop(nLine)) << "at " << s.Doc()->GetCurrentLine();
    }
    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));
    ASSERT_TRUE(s.WaitForStop(-1));
    s.Command(ID_DEBUG_QUIT);
    ASSERT_TRUE(s.WaitFor([&] { return s.Perl().state() == QProcess::NotRunning; }));
    EXPECT_EQ(s.Perl().exitCode(), 0);
    EXPECT_EQ(s.Perl().readAllStandardOutput(), "x=42\n");
}
