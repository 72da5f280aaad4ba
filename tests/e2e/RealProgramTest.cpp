// Once against the real program: perl starts perlscope itself, the window stops at the first
// statement, saves its picture (PERLSCOPE_SCREENSHOT) and ends the run with the quit command,
// which ends the script at once with status 0.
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
