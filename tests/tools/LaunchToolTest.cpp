// Tests of LaunchTool: a real, harmless program receives its arguments unchanged and runs in
// the given directory; missing programs and directories give their error codes.
#include "TestSupport.h"
#include "platform/StringTable.h"
#include "tools/LaunchTool.h"
#include "tools/ToolArguments.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Waits for a file that the started program creates by renaming, so it appears complete.
QByteArray WaitForFile(const QString& path)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
        QThread::msleep(20);
    }
    return QByteArray("(timed out)");
}

// A shell script that writes each argument in brackets, one a line, then its working directory,
// to the file named by its first argument.
const char kRecorder[] =
    "#!/bin/sh\n"
    "out=$1; shift\n"
    "{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; pwd; } > \"$out.tmp\"\n"
    "mv \"$out.tmp\" \"$out\"\n";
}

class LaunchToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_work = m_dir.filePath("work dir");
        ASSERT_TRUE(QDir().mkpath(m_work));
        // The program itself lives in a directory with a space, in a file named with one.
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("bin dir")));
        m_program = m_dir.filePath("bin dir/record args.sh");
        QFile f(m_program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kRecorder);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QTemporaryDir m_dir;
    QString m_work;
    QString m_program;
};

TEST_F(LaunchToolTest, ArgumentsArriveUnchangedWithoutShell)
{
    const QString out = m_dir.filePath("out.txt");
    const std::vector<std::string> args = {
        out.toStdString(), "my script.pl", "it's \"quoted\"", "a;touch pwned", "$(id)", "`id`", "",
    };
    int error = -1;
    ASSERT_TRUE(LaunchTool(m_program.toStdString(), args, m_work.toStdString(), error));
    EXPECT_EQ(error, 0);
    const QByteArray expected = "[my script.pl]\n[it's \"quoted\"]\n[a;touch pwned]\n[$(id)]\n[`id`]\n[]\n"
        + QFileInfo(m_work).canonicalFilePath().toUtf8() + "\n";
    EXPECT_EQ(WaitForFile(out).toStdString(), expected.toStdString());
    EXPECT_FALSE(QFile::exists(m_work + "/pwned"));
}

TEST_F(LaunchToolTest, ProgramFoundOnPathAndEmptyDirectory)
{
    const QString out = m_dir.filePath("out2.txt");
    int error = -1;
    ASSERT_TRUE(LaunchTool("sh", {"-c", "pwd > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", out.toStdString()}, "", error));
    EXPECT_EQ(WaitForFile(out).trimmed().toStdString(), QDir::currentPath().toStdString());
}

TEST_F(LaunchToolTest, FailuresGiveTheirCodes)
{
    QFile plain(m_dir.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const std::string program = m_program.toStdString();
    const struct { const char* name; std::string command; std::string directory; int code; } cases[] = {
        {"name not on PATH", "perlscope-no-such-program-4711", "", ERROR_FILE_NOT_FOUND},
        {"missing path", m_dir.filePath("nothing/here").toStdString(), "", ERROR_FILE_NOT_FOUND},
        {"empty command", "", "", ERROR_FILE_NOT_FOUND},
        {"not executable", plain.fileName().toStdString(), "", ERROR_ACCESS_DENIED},
        {"missing directory", program, m_dir.filePath("no such dir").toStdString(), ERROR_DIRECTORY},
        {"directory is a file", program, plain.fileName().toStdString(), ERROR_DIRECTORY},
    };
    for (const auto& c : cases) {
        int error = 0;
        EXPECT_FALSE(LaunchTool(c.command, {"/dev/null"}, c.directory, error)) << c.name;
        EXPECT_EQ(error, c.code) << c.name;
    }
}

TEST_F(LaunchToolTest, ScriptPathWithQuotesAndSemicolonStaysOneArgument)
{
    const QString script = m_dir.filePath("work dir/it's \"odd\"; touch pwned.pl");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const ToolScriptFacts facts{script.toStdString(), m_work.toStdString(), 3, "$x = `id`;"};
    const QString out = m_dir.filePath("out3.txt");
    const std::string line = "\"" + out.toStdString() + "\" " + LoadString(50026) + " " + LoadString(50018);
    int error = -1;
    ASSERT_TRUE(LaunchTool(m_program.toStdString(), ExpandToolArguments(line, facts), "", error));
    const QByteArray expected = "[" + script.toUtf8() + "]\n[$x = `id`;]\n" + QDir::currentPath().toUtf8() + "\n";
    EXPECT_EQ(WaitForFile(out).toStdString(), expected.toStdString());
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned.pl")));
}
