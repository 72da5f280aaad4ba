// Tests of LaunchTool: a real, harmless program receives its arguments unchanged and runs in
// the given directory; missing programs and directories give their error codes; how a tool
// ended comes back with the end of its output.
#include "TestSupport.h"
#include "platform/StringTable.h"
#include "tools/LaunchTool.h"
#include "tools/ToolArguments.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>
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

TEST(LaunchToolEnd, StatusSignalAndTheEndOfTheOutputComeBack)
{
    const std::string big(size_t(kToolOutputLimit) + 100, 'a');
    const struct {
        const char* name;
        std::string script;
        bool bSignalled;
        int nStatus;
        std::string output;   // its end, when bCut
        bool bCut;
    } cases[] = {
        {"stdout and stderr in order, the exit status", "echo out; echo err >&2; echo out2; exit 3", false, 3,
         "out\nerr\nout2\n", false},
        {"success", "echo fine", false, 0, "fine\n", false},
        {"ended by a signal", "echo before; kill -TERM $$", true, 15, "before\n", false},
        {"stdin is empty, so a tool that reads it ends", "cat; echo read all", false, 0, "read all\n", false},
        {"only the last 64 KiB are kept", "printf '%s' \"$0\"; echo; echo last", false, 0,
         big.substr(big.size() - size_t(kToolOutputLimit) + 6) + "\nlast\n", true},
    };
    for (const auto& c : cases) {
        std::optional<ToolEnd> end;
        int error = -1;
        std::vector<std::string> args = {"-c", c.script};
        if (c.bCut)
            args.push_back(big);
        ASSERT_TRUE(LaunchTool("sh", args, "", error, [&end](const ToolEnd& e) { end = e; })) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&end] { return end.has_value(); }, 10000)) << c.name;
        EXPECT_EQ(end->bSignalled, c.bSignalled) << c.name;
        EXPECT_EQ(end->nStatus, c.nStatus) << c.name;
        EXPECT_EQ(end->Failed(), c.bSignalled || c.nStatus != 0) << c.name;
        EXPECT_EQ(end->strOutput, c.output) << c.name;
        EXPECT_EQ(end->bOutputCut, c.bCut) << c.name;
    }
}

TEST_F(LaunchToolTest, NotReportedOnceTheContextHasGone)
{
    auto pContext = std::make_unique<QObject>();
    bool bCalled = false;
    int error = -1;
    const QString pidFile = m_dir.filePath("pid");
    ASSERT_TRUE(LaunchTool("sh", {"-c", "echo $$ > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"; exit 1", pidFile.toStdString()}, "",
                           error, [&bCalled](const ToolEnd&) { bCalled = true; }, pContext.get()));
    // The end can be reported only from the event loop, which runs after this.
    pContext.reset();
    const pid_t pid = pid_t(WaitForFile(pidFile).trimmed().toLongLong());
    ASSERT_GT(pid, 0);
    // Once the tool has been reaped (which reports its end at once) it is gone.
    ASSERT_TRUE(QTest::qWaitFor([pid] { return ::kill(pid, 0) == -1 && errno == ESRCH; }, 10000));
    EXPECT_FALSE(bCalled);
}
