// Tests of the tool list: capacity and command range, menu labels, and the profile form
// including damaged profiles.
#include "TestSupport.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "tools/ToolList.h"
#include "tools/ToolMacroList.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const std::string kSection = "Tools";
const std::string kPrefix = "Tool";

CToolEntry Entry(int n)
{
    const std::string s = std::to_string(n);
    return CToolEntry{"Tool " + s, "/usr/bin/prog" + s, "-x $(FilePath) " + s, "/tmp/d" + s};
}

class ToolListProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Profile::SetFile(m_dir.filePath("profile.ini").toStdString());
    }
    void TearDown() override { Profile::SetFile(m_dir.filePath("unused.ini").toStdString()); }
    QTemporaryDir m_dir;
};
}

TEST(ToolList, CapacityAndCommandRange)
{
    CToolList list;
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(list.Add(Entry(i)));
    EXPECT_FALSE(list.Add(Entry(16)));
    EXPECT_EQ(list.GetCount(), 16);

    EXPECT_EQ(list.GetByCommand(32797), list.GetAt(0));
    EXPECT_EQ(list.GetByCommand(32812), list.GetAt(15));
    EXPECT_EQ(list.GetByCommand(32812)->m_strMenuText, "Tool 15");
    EXPECT_EQ(list.GetByCommand(32813), nullptr);
    EXPECT_EQ(list.GetByCommand(32796), nullptr);

    list.Remove(0);
    EXPECT_EQ(list.GetCount(), 15);
    EXPECT_EQ(list.GetAt(0)->m_strMenuText, "Tool 1");
    EXPECT_EQ(list.GetByCommand(32797 + 15), nullptr) << "beyond the last entry";
    EXPECT_EQ(list.GetAt(15), nullptr);
}

TEST(ToolList, MoveExchangesNeighbours)
{
    CToolList list;
    for (int i = 0; i < 3; ++i)
        list.Add(Entry(i));
    list.MoveUp(2);    // 0 2 1
    list.MoveDown(0);  // 2 0 1
    EXPECT_EQ(list.GetAt(0)->m_strMenuText, "Tool 2");
    EXPECT_EQ(list.GetAt(1)->m_strMenuText, "Tool 0");
    EXPECT_EQ(list.GetAt(2)->m_strMenuText, "Tool 1");
}

TEST(ToolList, MenuTextCarriesShortcutLabel)
{
    CToolList list;
    for (int i = 0; i < 16; ++i)
        list.Add(Entry(i));
    const struct { int index; UINT stringId; const char* digit; } cases[] = {
        {0, 50080, "1"}, {8, 50080, "9"}, {9, 50080, "0"},
        {10, 50081, "1"}, {15, 50081, "6"},
    };
    for (const auto& c : cases) {
        const std::string label = FormatString1(c.stringId, QString::fromLatin1(c.digit)).toStdString();
        ASSERT_FALSE(LoadString(c.stringId).empty());
        EXPECT_EQ(list.GetMenuText(c.index), "Tool " + std::to_string(c.index) + "\t" + label)
            << "tool " << c.index;
    }
    EXPECT_NE(LoadString(50080), LoadString(50081));
    EXPECT_EQ(list.GetMenuText(16), "");
}

TEST(ToolMacroList, SeparatorsAndBounds)
{
    CToolMacroList macros;
    macros.Add("File path", "$(FilePath)");
    macros.AddSeparator();
    EXPECT_EQ(macros.GetCount(), 2);
    EXPECT_FALSE(macros.IsSeparator(0));
    EXPECT_TRUE(macros.IsSeparator(1));
    EXPECT_EQ(macros.GetName(0), "$(FilePath)");
    EXPECT_EQ(macros.GetMenuText(5), "");
}

TEST_F(ToolListProfile, RoundTripKeepsOrderAndFields)
{
    CToolList list;
    for (int i = 0; i < 3; ++i)
        list.Add(Entry(i));
    list.GetAt(1)->m_strArguments = "\"quoted, with comma\" $(CurText)";
    list.GetAt(2)->m_strDirectory.clear();
    list.WriteProfile(kSection, kPrefix);
    Profile::Flush();

    CToolList back;
    ASSERT_TRUE(back.ReadProfile(kSection, kPrefix));
    ASSERT_EQ(back.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*back.GetAt(i), *list.GetAt(i)) << "tool " << i;

    // A shorter list written later: its count decides what is read.
    CToolList shorter;
    shorter.Add(Entry(7));
    shorter.WriteProfile(kSection, kPrefix);
    ASSERT_TRUE(back.ReadProfile(kSection, kPrefix));
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(*back.GetAt(0), Entry(7));
}

TEST_F(ToolListProfile, DamagedProfiles)
{
    auto writeTool = [](int i, const std::string& menu, const std::string& command) {
        WriteProfileString(kSection, kPrefix + std::to_string(i) + "MenuText", menu);
        WriteProfileString(kSection, kPrefix + std::to_string(i) + "Command", command);
    };
    for (int i = 0; i < 20; ++i)
        writeTool(i, "T" + std::to_string(i), "cmd");

    const struct { const char* name; const char* count; bool ok; int expected; } cases[] = {
        {"missing count", nullptr, false, 1},
        {"non-numeric count", "lots", false, 1},
        {"negative count", "-3", false, 1},
        {"zero count", "0", true, 0},
        {"huge count is cut at 16", "2000000000", true, 16},
        {"count beyond int", "99999999999", false, 1},
    };
    for (const auto& c : cases) {
        Profile::RemoveKey(kSection, kPrefix + "Count");
        if (c.count)
            WriteProfileString(kSection, kPrefix + "Count", c.count);
        CToolList list;
        list.Add(Entry(99));   // what the caller had before
        EXPECT_EQ(list.ReadProfile(kSection, kPrefix), c.ok) << c.name;
        EXPECT_EQ(list.GetCount(), c.expected) << c.name;
    }

    // One tool without its command spoils the whole list.
    WriteProfileInt(kSection, kPrefix + "Count", 5);
    writeTool(3, "T3", "");
    CToolList list;
    EXPECT_FALSE(list.ReadProfile(kSection, kPrefix));
    EXPECT_EQ(list.GetCount(), 0);
    writeTool(3, "", "cmd");
    EXPECT_FALSE(list.ReadProfile(kSection, kPrefix));
    writeTool(3, "T3", "cmd");
    EXPECT_TRUE(list.ReadProfile(kSection, kPrefix));
    EXPECT_EQ(list.GetCount(), 5);
}
