// The run settings (the argument line in both directions, environment lines, the script's key
// path) and the run history: most recent first, one per script, bounded, and its round trip
// through the profile, damaged profiles included.
#include "TestSupport.h"
#include "platform/Profile.h"
#include "settings/RunHistory.h"
#include "settings/Settings.h"
#include <gtest/gtest.h>

namespace {
class RunHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Profile::SetFile(m_dir.filePath("profile.ini").toStdString());
    }
    void TearDown() override { Profile::SetFile(m_dir.filePath("unused.ini").toStdString()); }

    CRunSettings Run(const QString& strScript) const
    {
        CRunSettings run;
        run.strProgram = strScript;
        run.strDirectory = m_dir.path();
        return run;
    }
    static CRunHistory Reloaded()
    {
        CRunHistory h;
        h.Load();
        return h;
    }
    QTemporaryDir m_dir;
};
}

TEST(RunSettings, ArgumentsSplitAsTheDialogShowsThem)
{
    // Each list of words is written as one line that splits back into the same words.
    const QStringList lists[] = {
        {"a"}, {"two words"}, {"say \"hi\""}, {"\""}, {"\"\""}, {" lead", "trail ", "tab\there"},
        {"-e", "print 1"}, {"x=1", "--name=a b"}, {QString::fromUtf8("caf\xc3\xa9 \xe2\x98\xba")},
        {"line\nbreak"}, {"'single'"}, {"a\"b", "c"},
    };
    for (const QStringList& words : lists)
        EXPECT_EQ(CRunSettings::SplitArguments(CRunSettings::JoinArguments(words)), words)
            << CRunSettings::JoinArguments(words).toStdString();
    EXPECT_EQ(CRunSettings::JoinArguments({"plain", "two words"}), "plain \"two words\"");
    EXPECT_EQ(CRunSettings::SplitArguments("  a \"b c\"  d"), (QStringList{"a", "b c", "d"}));
    EXPECT_EQ(CRunSettings::SplitArguments(""), QStringList());
}

TEST(RunSettings, EnvironmentLinesAndTheScriptPath)
{
    const struct {
        const char* line;
        bool bSets;
    } lines[] = {
        {"A=1", true}, {"_X=", true}, {"Path_2=a=b", true}, {"PERL5LIB=/x:/y", true},
        {"1A=x", false}, {"=x", false}, {"A", false}, {"A B=1", false}, {"A-B=1", false},
        {"\xc3\x84=1", false}, {"", false},
    };
    for (const auto& c : lines)
        EXPECT_EQ(CRunSettings::IsEnvironmentLine(QString::fromUtf8(c.line)), c.bSets) << c.line;
    CRunSettings run;
    run.environment = {"A=1", "", "  ", "oops", "B=2", "also bad"};
    EXPECT_EQ(run.BadEnvironmentLines(), (QStringList{"oops", "also bad"}));

    EXPECT_EQ(run.ScriptPath(), "");
    run.strDirectory = "/work/dir";
    run.strProgram = "sub/../t.pl";
    EXPECT_EQ(run.ScriptPath(), "/work/dir/t.pl");
    run.strProgram = "/abs/./x.pl";
    EXPECT_EQ(run.ScriptPath(), "/abs/x.pl");
    EXPECT_EQ(run.PerlProgram(), "perl");
    run.strPerl = "/opt/perl/bin/perl";
    EXPECT_EQ(run.PerlProgram(), "/opt/perl/bin/perl");
}

TEST_F(RunHistoryTest, MostRecentFirstOnePerScriptBounded)
{
    CRunHistory h;
    h.Record(Run("a.pl"));
    h.Record(Run("b.pl"));
    CRunSettings again = Run("./a.pl");   // the same script, spelt differently
    again.arguments = {"new"};
    h.Record(again);
    ASSERT_EQ(h.GetCount(), 2);
    EXPECT_EQ(h.Get(0).arguments, QStringList{"new"});
    EXPECT_EQ(h.Get(1).strProgram, "b.pl");
    ASSERT_NE(h.Find(m_dir.filePath("a.pl")), nullptr);
    EXPECT_EQ(h.Find(m_dir.filePath("a.pl"))->arguments, QStringList{"new"});
    EXPECT_EQ(h.Find(m_dir.filePath("c.pl")), nullptr);
    h.Record(CRunSettings());   // no program: nothing to remember
    EXPECT_EQ(h.GetCount(), 2);
    for (int i = 0; i < CRunHistory::MaxRuns + 5; ++i)
        h.Record(Run(QString("s%1.pl").arg(i)));
    EXPECT_EQ(h.GetCount(), CRunHistory::MaxRuns);
    EXPECT_EQ(h.Get(0).strProgram, QString("s%1.pl").arg(CRunHistory::MaxRuns + 4));
    EXPECT_EQ(h.Find(m_dir.filePath("b.pl")), nullptr);   // the oldest went
}

TEST_F(RunHistoryTest, RoundTripThroughTheProfile)
{
    CRunHistory h;
    CRunSettings full = Run("full.pl");
    full.arguments = {"", "two words", "line\nbreak", QString::fromUtf8("\xe2\x98\xba"), "a;b,c"};
    full.environment = {"A=1", "B=x y"};
    full.strPerl = "/usr/bin/perl";
    full.includeDirs = {"/lib/one", "lib two"};
    h.Record(Run("older.pl"));
    h.Record(full);
    h.Save();
    Profile::Flush();
    const CRunHistory back = Reloaded();
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_TRUE(back.Get(0) == full);
    EXPECT_TRUE(back.Get(1) == Run("older.pl"));

    // A shorter list leaves nothing of the longer one behind.
    CRunHistory shorter;
    CRunSettings few = Run("full.pl");
    few.arguments = {"only"};
    shorter.Record(few);
    shorter.Save();
    const CRunHistory again = Reloaded();
    ASSERT_EQ(again.GetCount(), 1);
    EXPECT_TRUE(again.Get(0) == few);
}

TEST_F(RunHistoryTest, DamagedProfilesReadSafely)
{
    WriteProfileInt("Runs", "Count", 2000000000);
    WriteProfileString("Run0", "Program", "a.pl");
    WriteProfileString("Run0", "Directory", m_dir.path().toStdString());
    WriteProfileInt("Run0", "ArgumentCount", 2000000000);   // items missing: empty words
    WriteProfileString("Run0", "Argument0", "x");
    WriteProfileString("Run1", "Program", "");               // no program: dropped
    WriteProfileString("Run2", "Program", "a.pl");           // the same script again: dropped
    WriteProfileString("Run2", "Directory", m_dir.path().toStdString());
    WriteProfileString("Run3", "Program", "b.pl");
    WriteProfileInt("Run3", "IncludeCount", -5);
    const CRunHistory h = Reloaded();
    ASSERT_EQ(h.GetCount(), 2);
    EXPECT_EQ(h.Get(0).strProgram, "a.pl");
    EXPECT_EQ(h.Get(0).arguments.value(0), "x");
    EXPECT_LE(h.Get(0).arguments.size(), 10000);
    EXPECT_EQ(h.Get(1).strProgram, "b.pl");
    EXPECT_TRUE(h.Get(1).includeDirs.isEmpty());
}

TEST_F(RunHistoryTest, TheSettingsStoreLoadsAndSavesIt)
{
    {
        CSettings settings;
        settings.Load();
        settings.GetRunHistory().Record(Run("kept.pl"));
        settings.Save();
    }
    CSettings settings;
    settings.Load();
    ASSERT_EQ(settings.GetRunHistory().GetCount(), 1);
    EXPECT_EQ(settings.GetRunHistory().Get(0).strProgram, "kept.pl");
}
