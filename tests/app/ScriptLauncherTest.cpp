// The launcher and the run's pseudo-terminal with a real perl: the script sees a terminal (its
// controlling one too) on all three descriptors, writes to it in order, reads typed lines and
// the end of file; the run settings reach perl; perl is ended with a grace period; and perl that
// cannot start says why. No window listens on the channel: the module says so and the script
// runs on without the debugger.
#include "TestSupport.h"
#include "app/PseudoTerminal.h"
#include "app/ScriptLauncher.h"
#include "settings/RunSettings.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {
struct LaunchWorld {
    LaunchWorld()
    {
        terminal.m_fnOutput = [this](const QByteArray& b) { output += b; };
        terminal.m_fnHungUp = [this] { ++nHangUps; };
        launcher.m_fnFinished = [this] { bFinished = true; };
    }
    // The script in the test's directory, with the source tree's module first on @INC.
    CRunSettings Script(const QByteArray& text)
    {
        QFile f(dir.filePath("t.pl"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        CRunSettings run;
        run.strProgram = "t.pl";
        run.strDirectory = dir.path();
        run.includeDirs = {QString::fromStdString(SourceDir()) + "/perl/lib"};
        return run;
    }
    bool Start(const CRunSettings& run)
    {
        QString error;
        const bool ok = terminal.Open(80, 24, &error) && !launcher.PrepareChannel(&error).isEmpty()
            && launcher.Start(run, &terminal, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
    bool WaitForOutput(const QByteArray& text)
    {
        return QTest::qWaitFor([&] { return output.contains(text); }, 15000);
    }

    QTemporaryDir dir;
    CPseudoTerminal terminal;
    CScriptLauncher launcher;
    QByteArray output;
    int nHangUps = 0;
    bool bFinished = false;
};
}

TEST(ScriptLauncher, TheScriptTalksToItsPseudoTerminal)
{
    LaunchWorld w;
    ASSERT_TRUE(QDir(w.dir.path()).mkpath("lib"));
    QFile helper(w.dir.filePath("lib/Helper.pm"));
    ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
    helper.write("package Helper; sub name { 'helper' } 1;\n");
    helper.close();
    CRunSettings run = w.Script(
        "use Helper;\n"
        "print -t STDIN && -t STDOUT && -t STDERR ? \"terminal\\n\" : \"no terminal\\n\";\n"
        "open my $tty, '>', '/dev/tty' or die \"no controlling terminal: $!\";\n"
        "print $tty \"via the controlling terminal\\n\"; close $tty;\n"
        "print 'args=', join('|', @ARGV), \" env=$ENV{PS_X} \", Helper::name(), \"\\n\";\n"
        "print STDERR \"on stderr\\n\";\n"
        "print 'name? ';\n"
        "my $l = <STDIN>; print \"got $l\";\n"
        "my @rest = <STDIN>; print scalar(@rest), \" then the end\\n\";\n"
        "exit 3;\n");
    run.arguments = {"a b", "c"};
    run.environment = {"PS_X=set"};
    run.includeDirs << w.dir.filePath("lib");
    ASSERT_TRUE(w.Start(run));
    ASSERT_TRUE(w.WaitForOutput("name? ")) << w.output.toStdString();
    w.terminal.Write("hello\n");
    ASSERT_TRUE(w.WaitForOutput("got hello")) << w.output.toStdString();
    w.terminal.Write("x\ny\n");
    w.terminal.SendEndOfFile();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.bFinished; }, 15000)) << w.output.toStdString();
    w.terminal.Drain();
    EXPECT_EQ(w.launcher.ExitStatus(), 3);
    EXPECT_EQ(w.launcher.ExitSignal(), 0);
    // The terminal turns the script's line ends into CR LF, and echoes what was typed.
    const QByteArray expected = "terminal\r\nvia the controlling terminal\r\nargs=a b|c env=set helper\r\n"
                                "on stderr\r\nname? hello\r\ngot hello\r\nx\r\ny\r\n2 then the end\r\n";
    EXPECT_TRUE(w.output.contains(expected)) << w.output.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.nHangUps == 1; }, 5000));
}

// A child the script forks starts a window of its own: by default this program (the module
// reads PERLSCOPE_SERVER), else the one the run's environment names.
TEST(ScriptLauncher, AForkedChildsWindowIsThisProgramUnlessTheRunNamesOne)
{
    for (const QString& named : {QString(), QStringLiteral("/opt/other/perlscope")}) {
        LaunchWorld w;
        CRunSettings run = w.Script("print \"server=$ENV{PERLSCOPE_SERVER}.\\n\";\n");
        if (!named.isEmpty())
            run.environment = {"PERLSCOPE_SERVER=" + named};
        ASSERT_TRUE(w.Start(run));
        const QString want = named.isEmpty() ? QCoreApplication::applicationFilePath() : named;
        EXPECT_TRUE(w.WaitForOutput(("server=" + want + ".").toUtf8())) << w.output.toStdString();
    }
}

TEST(ScriptLauncher, TerminateEndsPerlAndKillsItAfterTheGrace)
{
    struct {
        const char* name;
        QByteArray script;
        int nSignal;
    } cases[] = {
        {"SIGTERM ends it", "print \"waiting\\n\"; sleep 60;\n", SIGTERM},
        {"SIGTERM ignored: SIGKILL", "$SIG{TERM} = 'IGNORE'; print \"waiting\\n\"; sleep 60;\n", SIGKILL},
    };
    for (const auto& c : cases) {
        LaunchWorld w;
        ASSERT_TRUE(w.Start(w.Script(c.script))) << c.name;
        ASSERT_TRUE(w.WaitForOutput("waiting")) << c.name << ": " << w.output.toStdString();
        w.launcher.Terminate(300);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.bFinished; }, 15000)) << c.name;
        EXPECT_EQ(w.launcher.ExitSignal(), c.nSignal) << c.name;
        EXPECT_EQ(w.launcher.ExitStatus(), 128 + c.nSignal) << c.name;
    }
}

TEST(ScriptLauncher, PerlThatCannotStartSaysWhy)
{
    LaunchWorld w;
    CRunSettings run = w.Script("1;\n");
    run.strPerl = w.dir.filePath("no-such-perl");
    QString error;
    ASSERT_TRUE(w.terminal.Open(80, 24, &error));
    ASSERT_FALSE(w.launcher.PrepareChannel(&error).isEmpty()) << error.toStdString();
    EXPECT_FALSE(w.launcher.Start(run, &w.terminal, &error));
    EXPECT_TRUE(error.contains("no-such-perl")) << error.toStdString();
    EXPECT_FALSE(w.launcher.IsRunning());
}
