// Tests of the line store: reading files into lines, resizing, replacing lines (also with a
// view of the store's own text) and the garbage the buffer collects.
#include "text/LineStore.h"
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <fstream>

namespace {

std::string Lines(const CLineStore& s)
{
    std::string out;
    for (int i = 0; i < s.GetLineCount(); ++i)
        out += "<" + std::string(s.GetLine(i)) + ">";
    return out;
}

TEST(LineStore, SplitsTextAtLineFeeds)
{
    struct Case { const char* name; std::string text; std::string want; int count; } cases[] = {
        {"empty file", "", "", 0},
        {"one terminated line", "a\n", "<a>", 1},
        {"last line unterminated", "a\nb", "<a><b>", 2},
        {"empty lines", "\n\n", "<><>", 2},
        {"CRLF", "a\r\nb\r\n", "<a><b>", 2},
        {"lone CR stays", "a\rb\n\r", "<a\rb><\r>", 2},
        {"CR CR LF keeps one", "a\r\r\n", "<a\r>", 1},
        {"NUL inside", std::string("a\0b\n\0", 5), std::string("<a\0b><\0>", 8), 2},
        {"high bytes and bad UTF-8", "caf\xc3\xa9\n\xff\xfe\xc3\n", "<caf\xc3\xa9><\xff\xfe\xc3>", 2},
    };
    for (const Case& c : cases) {
        CLineStore s;
        s.SetText(c.text);
        EXPECT_EQ(s.GetLineCount(), c.count) << c.name;
        EXPECT_EQ(Lines(s), c.want) << c.name;
    }
}

TEST(LineStore, ReadsFilesAndFailsOnMissingOnes)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("s.pl").toStdString();
    std::ofstream(path, std::ios::binary) << std::string("use strict;\r\n\0x\nlast", 20);
    CLineStore s;
    s.AppendLine("old");
    ASSERT_TRUE(s.ReadFile(path));
    EXPECT_EQ(Lines(s), std::string("<use strict;><\0x><last>", 23));

    EXPECT_FALSE(s.ReadFile(dir.filePath("missing.pl").toStdString()));
    EXPECT_EQ(s.GetLineCount(), 0);
    EXPECT_FALSE(s.ReadFile(dir.path().toStdString()));   // a directory reads as an error
    EXPECT_EQ(s.GetLineCount(), 0);
}

TEST(LineStore, ResizeAndReplace)
{
    CLineStore s;
    s.SetLineCount(3);
    EXPECT_EQ(Lines(s), "<><><>");
    s.SetLine(0, "first");
    s.SetLine(2, "third");
    s.SetLine(1, "2");
    s.SetLine(0, "1st");            // shorter: in place
    s.SetLine(2, "the third");      // longer: moved
    s.SetLine(3, "ignored");
    s.SetLine(-1, "ignored");
    EXPECT_EQ(Lines(s), "<1st><2><the third>");
    s.SetLineCount(-1);
    EXPECT_EQ(s.GetLineCount(), 3);
    s.SetLineCount(4);
    EXPECT_EQ(Lines(s), "<1st><2><the third><>");
    s.SetLineCount(1);
    EXPECT_EQ(Lines(s), "<1st>");
    s.SetLineCount(0);
    s.AppendLine("again");
    EXPECT_EQ(Lines(s), "<again>");
}

TEST(LineStore, ReplacingWithItsOwnTextIsSafe)
{
    CLineStore s;
    s.AppendLine("abc");
    s.AppendLine("x");
    s.SetLine(1, s.GetLine(0));                  // grows line 1 from line 0's bytes
    s.SetLine(0, s.GetLine(0).substr(1));        // shrinks in place from itself
    EXPECT_EQ(Lines(s), "<bc><abc>");
}

TEST(LineStore, RewritingLinesKeepsTheBufferBounded)
{
    // Each line grows once per round and is written at the end of the buffer; without
    // compaction the buffer would hold every version.
    CLineStore s;
    s.SetLineCount(1000);
    std::string text;
    for (int round = 1; round <= 40; ++round) {
        text.assign(size_t(round) * 10, char('a' + round % 26));
        for (int i = 0; i < 1000; ++i)
            s.SetLine(i, text);
    }
    EXPECT_EQ(s.GetLine(999), text);
    EXPECT_EQ(s.GetLine(0), text);
    const size_t live = 1000 * text.size();
    EXPECT_LT(s.GetMemoryUsage(), 4 * live + 2 * 64 * 1024 + 1000 * 16 * 2);
    s.Compact();
    EXPECT_LE(s.GetMemoryUsage(), live + 1000 * 16);
    EXPECT_EQ(s.GetLine(500), text);
}

} // namespace
