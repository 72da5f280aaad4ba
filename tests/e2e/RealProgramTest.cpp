// Against the real program, started both ways: perl starts perlscope itself, or perlscope starts
// perl on the script. The window stops at the first statement, saves its picture
// (PERLSCOPE_SCREENSHOT) and ends the run with the quit command, which ends the script at once
// with status 0.
#include "TestSupport.h"
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

TEST(RealProgram, DebugRunWithTheRealExecutable)
{
    QTemporaryDir dir;
    QFile script(dir.filePath("t.pl"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("my $x = 41;\n$x++;\nprint \"x=$x\\n\";\n");
    script.close();

    QProcess perl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PERLSCOPE_SERVER", QString::fromStdString(BinaryDir()) + "/perlscope");
    env.insert("PERLSCOPE_SCREENSHOT", dir.filePath("shot.png"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.remove("PERLSCOPE_CONNECT");
    perl.setProcessEnvironment(env);
    perl.setWorkingDirectory(dir.path());
    perl.start("perl", {"-I" + QString::fromStdString(SourceDir()) + "/perl/lib", "-d:Perlscope", "t.pl"});
    ASSERT_TRUE(perl.waitForFinished(60000)) << perl.readAllStandardError().toStdString();
    EXPECT_EQ(perl.exitCode(), 0) << perl.readAllStandardError().toStdString();
    EXPECT_EQ(perl.readAllStandardOutput(), "");   // quit at the first stop ends the script there
    QImage shot(dir.filePath("shot.png"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 300);
    EXPECT_GT(shot.height(), 200);
}

namespace {
// The environment of a run in dir: the window offscreen, private settings, no debugger to reach.
QProcessEnvironment RunEnvironment(const QTemporaryDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PERLSCOPE_SCREENSHOT", dir.filePath("shot.png"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.remove("PERLSCOPE_CONNECT");
    env.remove("PERLSCOPE_SERVER");
    env.remove("PERL5LIB");
    return env;
}

void WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
}

// perlscope script.pl args: the window starts perl with its own module (no -I, no registration),
// the script gets its arguments as given, and the program ends with the script's status.
TEST(RealProgram, TheWindowStartsTheDebugRunOfAScript)
{
    QTemporaryDir dir;
    // BEGIN runs before the first stop, where the run is ended.
    WriteFile(dir.filePath("t.pl"), "BEGIN { open my $f, '>', 'args.txt' or die; print $f join('|', @ARGV) }\n"
                                    "my $x = 41;\nprint \"x=$x\\n\";\n");
    QProcess window;
    window.setProcessEnvironment(RunEnvironment(dir));
    window.setWorkingDirectory(dir.path());
    window.start(QString::fromStdString(BinaryDir()) + "/perlscope", {"t.pl", "a b", "--help", ""});
    ASSERT_TRUE(window.waitForFinished(60000)) << window.readAllStandardError().toStdString();
    EXPECT_EQ(window.exitCode(), 0) << window.readAllStandardError().toStdString();
    EXPECT_EQ(window.readAllStandardOutput(), "");
    QFile args(dir.filePath("args.txt"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), "a b|--help|");
    EXPECT_FALSE(QImage(dir.filePath("shot.png")).isNull());
}

// perl that ends before the debugger connects (here: there is no such script) does not leave
// the window waiting: it says so and ends with perl's status.
TEST(RealProgram, AScriptThatNeverStartsEndsTheWindowWithAMessage)
{
    QTemporaryDir dir;
    QProcess window;
    window.setProcessEnvironment(RunEnvironment(dir));
    window.setWorkingDirectory(dir.path());
    window.start(QString::fromStdString(BinaryDir()) + "/perlscope", {"missing.pl"});
    ASSERT_TRUE(window.waitForFinished(60000));
    EXPECT_NE(window.exitCode(), 0);
    const QByteArray err = window.readAllStandardError();
    EXPECT_TRUE(err.contains("before the debug run started")) << err.toStdString();
    EXPECT_TRUE(QImage(dir.filePath("shot.png")).isNull());
}
