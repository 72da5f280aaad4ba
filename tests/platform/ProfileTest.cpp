// The profile on an INI file: round trip, defaults for missing or damaged values, the reset, and
// the file's mode under a permissive umask.
#include "platform/Profile.h"
#include "TestSupport.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { Profile::SetFile(m_dir.filePath("p.ini").toStdString()); }
    void TearDown() override { Profile::SetFile(""); }
    QTemporaryDir m_dir;
};
}

TEST_F(ProfileTest, ValuesSurviveAReopenOfTheFile)
{
    WriteProfileInt("Settings", "TabWidth", 8);
    WriteProfileString("Settings", "Font", "Monospace,10");
    WriteProfileString("Files", "Name with space", "caf\xc3\xa9 ; \"q\"");
    Profile::SetFile(m_dir.filePath("p.ini").toStdString());   // flushes and reopens
    EXPECT_EQ(GetProfileInt("Settings", "TabWidth", 4), 8);
    EXPECT_EQ(GetProfileString("Settings", "Font"), "Monospace,10");
    EXPECT_EQ(GetProfileString("Files", "Name with space"), "caf\xc3\xa9 ; \"q\"");
}

TEST_F(ProfileTest, MissingAndDamagedValuesGiveTheDefault)
{
    QFile f(m_dir.filePath("p.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[S]\nword=abc\nempty=\nneg=-5\nspaced= 12 \nlist=a,b\n");
    f.close();
    Profile::SetFile(m_dir.filePath("p.ini").toStdString());
    EXPECT_EQ(GetProfileInt("S", "missing", 7), 7);
    EXPECT_EQ(GetProfileInt("S", "word", 7), 7);
    EXPECT_EQ(GetProfileInt("S", "empty", 7), 7);
    EXPECT_EQ(GetProfileInt("S", "neg", 7), -5);
    EXPECT_EQ(GetProfileInt("S", "spaced", 7), 12);
    EXPECT_EQ(GetProfileString("S", "list"), "a,b");   // an unquoted comma is still one text
    EXPECT_EQ(GetProfileString("S", "missing", "dflt"), "dflt");
}

TEST_F(ProfileTest, DeleteAllRemovesEveryKeyOfEverySection)
{
    WriteProfileInt("A", "x", 1);
    WriteProfileString("B/C", "y", "z");
    Profile::DeleteAll();
    Profile::Flush();
    EXPECT_FALSE(Profile::HasKey("A", "x"));
    EXPECT_FALSE(Profile::HasKey("B/C", "y"));
    Profile::SetFile(m_dir.filePath("p.ini").toStdString());
    EXPECT_EQ(GetProfileInt("A", "x", 0), 0);
}

TEST_F(ProfileTest, RemoveSectionLeavesOthers)
{
    WriteProfileInt("A", "x", 1);
    WriteProfileInt("B", "x", 2);
    Profile::RemoveSection("A");
    EXPECT_FALSE(Profile::HasKey("A", "x"));
    EXPECT_EQ(GetProfileInt("B", "x", 0), 2);
}

namespace {
// The permission bits of a path; -1 when it is missing.
int ModeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The default profile file under a temporary XDG_CONFIG_HOME, with umask 022; both restored after.
class ProfileModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldUmask = ::umask(022);
        m_bHadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
        Profile::SetFile("");
    }
    void TearDown() override
    {
        Profile::SetFile("");   // writes and closes the file while it is still the default
        if (m_bHadConfigHome)
            qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
        ::umask(m_oldUmask);
    }
    QString File() const { return m_dir.filePath("config/perlscope/perlscope.ini"); }

    QTemporaryDir m_dir;
    mode_t m_oldUmask = 0;
    bool m_bHadConfigHome = false;
    QByteArray m_oldConfigHome;
};
}

TEST_F(ProfileModeTest, NewFileIsTheOwnersOnlyAndStaysSoWhenRewritten)
{
    ASSERT_EQ(Profile::GetFile(), File().toStdString());
    WriteProfileString("Settings", "FindText", "password");
    Profile::Flush();
    EXPECT_EQ(ModeOf(m_dir.filePath("config")), 0700) << "made for the profile";
    EXPECT_EQ(ModeOf(m_dir.filePath("config/perlscope")), 0700);
    EXPECT_EQ(ModeOf(File()), 0600);
    WriteProfileString("Settings", "FindText", "another");   // a new file renamed over the old
    Profile::Flush();
    EXPECT_EQ(ModeOf(File()), 0600);
    Profile::DeleteAll();
    Profile::Flush();
    EXPECT_EQ(ModeOf(File()), 0600) << "after the reset";
    WriteProfileInt("Settings", "TabWidth", 8);
    Profile::SetFile("");   // flushes and reopens
    EXPECT_EQ(GetProfileInt("Settings", "TabWidth", 4), 8);
    EXPECT_EQ(ModeOf(File()), 0600);
}

TEST_F(ProfileModeTest, ExistingFolderAndFileKeepTheModesTheyHave)
{
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("config/perlscope")));   // 0755 under umask 022
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Settings]\nTabWidth=3\n");
    f.close();
    ASSERT_EQ(ModeOf(File()), 0644);
    ASSERT_EQ(::chmod(QFile::encodeName(File()).constData(), 0600), 0);
    Profile::SetFile("");
    EXPECT_EQ(GetProfileInt("Settings", "TabWidth", 4), 3);
    WriteProfileInt("Settings", "TabWidth", 9);
    Profile::Flush();
    EXPECT_EQ(ModeOf(File()), 0600);
    EXPECT_EQ(ModeOf(m_dir.filePath("config/perlscope")), 0755) << "a folder we did not make";
    Profile::SetFile("");
    EXPECT_EQ(GetProfileInt("Settings", "TabWidth", 4), 9);
}
