// The plain string edits with their clamping, joining and splitting, and integer parsing.
#include "text/StringOps.h"
#include <gtest/gtest.h>

TEST(StringOpsTest, EditsClampOffsetAndCount)
{
    struct Case { const char* name; int offset; int count; const char* deleted; const char* replaced; const char* inserted; };
    // On "abcdef": DeleteText(offset, count), ReplaceText("XY", offset, count), InsertText("XY", offset).
    const Case cases[] = {
        {"middle", 2, 2, "abef", "abXYef", "abXYcdef"},
        {"negative offset", -3, 1, "bcdef", "XYbcdef", "XYabcdef"},
        {"offset past end", 9, 2, "abcdef", "abcdefXY", "abcdefXY"},
        {"count past end", 4, 99, "abcd", "abcdXY", "abcdXYef"},
        {"negative count", 1, -2, "abcdef", "aXYbcdef", "aXYbcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string d = "abcdef", r = "abcdef", i = "abcdef";
        DeleteText(d, c.offset, c.count);
        ReplaceText(r, "XY", c.offset, c.count);
        InsertText(i, "XY", c.offset);
        EXPECT_EQ(d, c.deleted);
        EXPECT_EQ(r, c.replaced);
        EXPECT_EQ(i, c.inserted);
    }
}

TEST(StringOpsTest, ChopLast)
{
    std::string s = "ab";
    EXPECT_TRUE(ChopLast(s));
    EXPECT_EQ(s, "a");
    std::string empty;
    EXPECT_FALSE(ChopLast(empty));
    EXPECT_EQ(empty, "");
}

TEST(StringOpsTest, JoinStrings)
{
    EXPECT_EQ(JoinStrings(", ", {}), "");
    EXPECT_EQ(JoinStrings(", ", {"a"}), "a");
    EXPECT_EQ(JoinStrings(", ", {"a", "", "b"}), "a, , b");
    EXPECT_EQ(JoinStrings("", {"a", "b"}), "ab");
}

TEST(StringOpsTest, SeparatorsPackAndUnpackLists)
{
    const std::vector<std::string> fields{"main::f", "", "a b\tc", "x"};
    const std::string packed = JoinStrings(LIST_SEPARATOR, fields);
    EXPECT_EQ(packed, "main::f\x1e\x1e" "a b\tc\x1ex");
    std::vector<std::string> unpacked{"kept"};
    SplitAtByte(packed, LIST_SEPARATOR[0], unpacked);
    EXPECT_EQ(unpacked, (std::vector<std::string>{"kept", "main::f", "", "a b\tc", "x"}));

    using V = std::vector<std::string>;
    struct Case { const char* name; const char* text; V pieces; };
    const Case cases[] = {
        {"empty text", "", {""}},
        {"no separator", "$x", {"$x"}},
        {"separator only", "\t", {"", ""}},
        {"separator at the end", "$x\t1\t", {"$x", "1", ""}},
        {"separator at the start", "\t1", {"", "1"}},
    };
    for (const Case& c : cases) {
        V pieces;
        SplitAtByte(c.text, EXPR_SEPARATOR[0], pieces);
        EXPECT_EQ(pieces, c.pieces) << c.name;
    }
}

TEST(StringOpsTest, ParseInteger)
{
    struct Case { const char* text; int radix; bool ok; int value; };
    const Case cases[] = {
        {"42", 10, true, 42},
        {"  \t-17 lines", 10, true, -17},
        {"12abc", 0, true, 12},
        {"ff", 16, true, 255},
        {"0x1F", 16, true, 31},
        {"17", 8, true, 15},
        {"9", 8, false, 0},
        {"", 10, false, 0},
        {"   ", 10, false, 0},
        {"x1", 10, false, 0},
        {"2147483647", 10, true, 2147483647},
        {"2147483648", 10, false, 0},
        {"99999999999999999999", 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int value = -999;
        EXPECT_EQ(ParseInteger(c.text, c.radix, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -999);
    }
}
