// The registration file, written by the real executable into a private data directory.
#include "TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
struct ProcessResult {
    int rc;
    QString out, err;
};
ProcessResult RunPerlscope(const QStringList& args, const QString& dataHome)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dataHome);
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(BinaryDir()) + "/perlscope", args);
    p.waitForFinished(20000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
}

TEST(Registration, RegisterWritesAbsolutePathAndProtocol)
{
    QTemporaryDir dir;
    const ProcessResult r = RunPerlscope({"--register"}, dir.path());
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    QFile f(dir.filePath("perlscope/server"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QString exe = QFileInfo(QString::fromStdString(BinaryDir()) + "/perlscope").absoluteFilePath();
    EXPECT_EQ(text, "path=" + exe + "\nprotocol=1\n");
}

// A stale file (another executable's) is replaced; one that already says the same is kept as it
// is (the same file, not a copy written over it), since that write would sync to disk at every start.
TEST(Registration, RegisterReplacesOnlyAStaleFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("perlscope")));
    const QString server = dir.filePath("perlscope/server");
    {
        QFile stale(server);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("path=/elsewhere/perlscope\nprotocol=1\n");
    }
    ProcessResult r = RunPerlscope({"--register"}, dir.path());
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    QFile f(server);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString exe = QFileInfo(QString::fromStdString(BinaryDir()) + "/perlscope").absoluteFilePath();
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "path=" + exe + "\nprotocol=1\n");
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(server).constData(), &before), 0);

    r = RunPerlscope({"--register"}, dir.path());
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    struct stat after {};
    ASSERT_EQ(stat(QFile::encodeName(server).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(Registration, NoSwitchRefreshesAndExplains)
{
    QTemporaryDir dir;
    const ProcessResult r = RunPerlscope({}, dir.path());
    EXPECT_NE(r.rc, 0);
    EXPECT_TRUE(r.err.contains("perl -d:Perlscope")) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("perlscope/server")));
}

TEST(Registration, VersionHelpAndUnknownOption)
{
    QTemporaryDir dir;
    ProcessResult r = RunPerlscope({"--version"}, dir.path());
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "perlscope " PERLSCOPE_VERSION "\n");
    r = RunPerlscope({"--help"}, dir.path());
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.out.contains("--listen"));
    r = RunPerlscope({"--bogus"}, dir.path());
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.err.count(u'\n'), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("perlscope/server")));
}
