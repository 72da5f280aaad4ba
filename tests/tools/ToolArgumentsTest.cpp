// Tests of the tool argument macros: order, letter case, template references in values, and
// splitting before expansion.
#include "TestSupport.h"
#include "platform/StringTable.h"
#include "tools/ToolArguments.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The macro names as the string table spells them.
std::string FilePath() { return LoadString(50026); }
std::string FileDir() { return LoadString(50020); }
std::string FileName() { return LoadString(50024); }
std::string FileExt() { return LoadString(50022); }
std::string BaseDir() { return LoadString(50014); }
std::string CurLine() { return LoadString(50016); }
std::string CurText() { return LoadString(50018); }

std::string Upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class ToolArgumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("my dir")));
        m_script = m_dir.filePath("my dir/My Script.Test.PL").toStdString();
        QFile f(QString::fromStdString(m_script));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        m_facts = ToolScriptFacts{m_script, "/base", 12, "print $1, \"x\";"};
    }
    std::string Expand(std::string text) const
    {
        ExpandToolMacros(text, m_facts);
        return text;
    }
    QTemporaryDir m_dir;
    std::string m_script;
    ToolScriptFacts m_facts;
};
}

TEST_F(ToolArgumentsTest, EachMacroGivesItsValue)
{
    ASSERT_FALSE(FilePath().empty());
    const std::string dir = m_dir.filePath("my dir").toStdString();
    const struct { const char* name; std::string text; std::string expected; } cases[] = {
        {"file path", FilePath(), m_script},
        {"file directory", FileDir(), dir},
        {"file name without extension", FileName(), "My Script.Test"},
        {"extension lower-cased with its dot", FileExt(), ".pl"},
        {"base directory", BaseDir(), "/base"},
        {"line number", CurLine(), "12"},
        {"line text loses $1", CurText(), "print , \"x\";"},
        {"upper case name", Upper(FilePath()), m_script},
        {"lower case name", Lower(CurLine()), "12"},
        {"twice", CurLine() + "-" + CurLine(), "12-12"},
        {"text around", "--file=" + FileName() + FileExt() + ":" + CurLine(), "--file=My Script.Test.pl:12"},
        {"no macro", "plain $ text", "plain $ text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expand(c.text), c.expected) << c.name;
}

TEST_F(ToolArgumentsTest, ValuesAreTemplatesExpandedInOrder)
{
    // A value holding a later macro's name is expanded again by that macro; an earlier one not.
    m_facts.strBaseDirectory = "/b/" + CurLine();
    m_facts.strLineText = FilePath() + " $0!";
    EXPECT_EQ(Expand(BaseDir()), "/b/12");
    EXPECT_EQ(Expand(Lower(CurText())), FilePath() + " " + Lower(CurText()) + "!")
        << "$0 is the macro name as written";

    m_facts.nLine = 0;
    m_facts.strLineText = "not shown";
    EXPECT_EQ(Expand(CurLine() + "[" + CurText() + "]"), "0[]") << "no current line";

    m_facts.strPath = m_dir.filePath("missing dir/x.PL").toStdString();
    EXPECT_EQ(Expand("<" + FileDir() + "><" + FileExt() + "><" + FileName() + ">"), "<><.><x>");
    m_facts.strPath.clear();
    EXPECT_EQ(Expand("<" + FilePath() + "><" + FileExt() + ">"), "<><.>");
}

TEST_F(ToolArgumentsTest, SplitBeforeExpanding)
{
    m_facts.strPath = m_dir.filePath("it's \"a\"; touch x.pl").toStdString();
    m_facts.strLineText = "foo; rm -rf / \"y\" 'z'";
    const std::string line = "-x " + FilePath() + " \"--text=" + CurText() + "\" \"a \"\"\"q\"\"\" b\" --line=" + CurLine();
    const std::vector<std::string> expected = {
        "-x", m_facts.strPath, "--text=" + m_facts.strLineText, "a \"q\" b", "--line=12",
    };
    EXPECT_EQ(ExpandToolArguments(line, m_facts), expected);
    EXPECT_TRUE(ExpandToolArguments("   ", m_facts).empty());
}
