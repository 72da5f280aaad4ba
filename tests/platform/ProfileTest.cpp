// The profile on an INI file: round trip, defaults for missing or damaged values, the reset.
#include "platform/Profile.h"
#include "TestSupport.h"
#include <QFile>
#include <gtest/gtest.h>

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
