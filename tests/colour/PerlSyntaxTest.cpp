// Tests of the colourer's byte rules: the two tables, the string helpers, the predicates and
// the splicing of a run into a line's three arrays.
#include "colour/PerlSyntax.h"
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(PerlSyntaxTables, CharClassAndDelimiters)
{
    struct Case { const char* chars; uint8_t bits; } cases[] = {
        {"AZaz", 0x13}, {"09_", 0x12}, {"&*", 0x04}, {" \t", 0x08},
        {"~!^([{-+=|;:<>,.?", 0x0C}, {"$@", 0x10}, {"%", 0x14},
        {")]}'\"`#/\\\n\x7f", 0},
    };
    for (const Case& c : cases)
        for (const char* p = c.chars; *p; ++p)
            EXPECT_EQ(s_charClass[static_cast<unsigned char>(*p)], c.bits) << "byte " << int(*p);
    EXPECT_EQ(s_charClass[0], 0);

    int classed = 0, delimiters = 0;
    for (int b = 0; b < 256; ++b) {
        classed += s_charClass[b] != 0;
        delimiters += s_closingDelimiter[b] != 0;
        if (b >= 0x80) {
            EXPECT_EQ(s_charClass[b], 0) << b;
            EXPECT_EQ(s_closingDelimiter[b], 0) << b;
        }
    }
    EXPECT_EQ(classed, 26 * 2 + 10 + 1 + 2 + 2 + 17 + 2 + 1);
    EXPECT_EQ(delimiters, 27);
    for (char c : std::string("~@#$%^&*-+=|!`'\":;,.?/\\"))
        EXPECT_EQ(s_closingDelimiter[static_cast<unsigned char>(c)], c) << c;
    EXPECT_EQ(s_closingDelimiter['('], ')');
    EXPECT_EQ(s_closingDelimiter['['], ']');
    EXPECT_EQ(s_closingDelimiter['{'], '}');
    EXPECT_EQ(s_closingDelimiter['<'], '>');
    for (char c : std::string(")]}>a0 \t"))
        EXPECT_EQ(s_closingDelimiter[static_cast<unsigned char>(c)], 0) << c;
}

TEST(PerlSyntaxStrings, FindHelpers)
{
    const std::string nul("a\0b\0", 4);
    struct Case { const char* name; ptrdiff_t got; ptrdiff_t want; } cases[] = {
        {"char first", FindChar("abcabc", 'b', 0), 1},
        {"char from", FindChar("abcabc", 'b', 2), 4},
        {"char negative start", FindChar("abc", 'a', -5), 0},
        {"char start at end", FindChar("abc", 'c', 3), -1},
        {"char none", FindChar("abc", 'x', 0), -1},
        {"char empty line", FindChar("", 'x', 0), -1},
        {"char NUL", FindChar(nul, '\0', 2), 3},
        {"char high byte", FindChar("a\xe9", '\xe9', 0), 1},
        {"text", FindText("print printf", "printf", 0), 6},
        {"text from", FindText("if if", "if", 1), 3},
        {"text case", FindText("Print", "print", 0), -1},
        {"text start beyond", FindText("ab", "b", 2), -1},
        {"text across NUL", FindText(nul, std::string("\0b", 2), 0), 1},
        {"one of", FindOneOf("abc#d'", "'#", 0), 3},
        {"one of from", FindOneOf("#a#", "#", 1), 2},
        {"one of none", FindOneOf("abc", "xyz", -1), -1},
        {"one of empty set", FindOneOf("abc", "", 0), -1},
        {"reverse", ReverseFindChar("a/b/c", '/', -1), 3},
        {"reverse from", ReverseFindChar("a/b/c", '/', 2), 1},
        {"reverse from beyond", ReverseFindChar("a/b/", '/', 99), 3},
        {"reverse never index 0", ReverseFindChar("/abc", '/', -1), -1},
        {"reverse empty", ReverseFindChar("", '/', 0), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(PerlSyntaxPredicates, IsEscaped)
{
    struct Case { const char* line; ptrdiff_t pos; bool want; } cases[] = {
        {"'", 0, false}, {"\\'", 1, true}, {"\\\\'", 2, false}, {"\\\\\\'", 3, true},
        {"a\\\\\\\\'", 5, false}, {"x'", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEscaped(c.line, c.pos), c.want) << c.line;
}

TEST(PerlSyntaxPredicates, CanStartPattern)
{
    struct Case { const char* line; bool want; } cases[] = {   // the slash is the last byte
        {"/", true},                 {"   \t/", true},       {"split /", true},
        {"if ($x =~ /", true},       {"$total / ", false},  {"$a/", false},
        {"&/", true},                {"x = 3 * /", true},   {"(/", true},
        {"return /", true},          {"Foo /", false},      {"foo::split /", true},
        {"$x ne /", true},           {") /", false},         {"1 /", false},
        {"x ? /", true},             {"%/", true},           {"$h{a} /", false},
        {"grep { /", true},          {"[/", true},
        // After a word Perl expects no term for (a sub's name, time) the slash divides.
        {"time / ", false},          {"foo::bar /", false},  {"$n / length /", false},
        {"splits /", false},
    };
    for (const Case& c : cases) {
        const std::string s = c.line;
        EXPECT_EQ(CanStartPattern(s, static_cast<ptrdiff_t>(s.size()) - 1), c.want) << s;
    }
}

TEST(PerlSyntaxPredicates, IsGlobStar)
{
    struct Case { const char* line; ptrdiff_t pos; bool want; } cases[] = {   // the star at pos
        {"*STDOUT", 0, true},   {"local *name", 6, true}, {"(\\*STDERR)", 2, true}, {"x=*y", 2, true},
        {"{*h}", 1, true},      {"2*length", 1, false},   {"$a * $b", 3, false},  {"a ** b", 2, false},
        {"x", 0, false},        {"*", 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGlobStar(c.line, c.pos), c.want) << c.line;
    // *" is the glob of $": the position alone decides.
    EXPECT_TRUE(IsGlobPosition("x = *\"", 4));
    EXPECT_FALSE(IsGlobPosition("2*\"", 1));
    EXPECT_FALSE(IsGlobPosition("*", 1));
}

TEST(PerlSyntaxPredicates, ParseQuoteOperator)
{
    struct Case { const char* line; ptrdiff_t pos; bool want; char closing; ptrdiff_t open; } cases[] = {
        {"q(a)", 0, true, ')', 1},     {"qq{x}", 0, true, '}', 2},   {"qw[a b]", 0, true, ']', 2},
        {"qx/ls/", 0, true, '/', 2},   {"m!x!i", 0, true, '!', 1},   {"s{a}{b}", 0, true, '}', 1},
        {"tr/a/b/", 0, true, '/', 2},  {"y<a><b>", 0, true, '>', 1}, {"q \t(a)", 0, true, ')', 3},
        {"x = s#a#b#", 4, true, '#', 5}, {"qr{x}", 0, true, '}', 2},  {"=~ s/a/b/", 3, true, '/', 4},
        {"x => [tr/a/b/]", 6, true, '/', 8}, {"my_sub s/a/b/", 7, true, '/', 8}, {"&&s/a/b/", 2, true, '/', 3},
        {"t/a/", 0, false, 0, 0},      {"sort", 0, false, 0, 0},     {"$s = 1", 1, false, 0, 0},
        {"@m", 1, false, 0, 0},        {"%y", 1, false, 0, 0},       {"as(", 1, false, 0, 0},
        {"_s(", 1, false, 0, 0},       {"q", 0, false, 0, 0},        {"qq", 0, false, 0, 0},
        {"q )", 0, false, 0, 0},       {"m   ", 0, false, 0, 0},     {"tr", 0, false, 0, 0},
        {"s\xc3\xa9", 0, false, 0, 0},
        // Method and package names, file tests, subs, hash keys and comments.
        {"$o->s(1)", 4, false, 0, 0},  {"Foo::y(2)", 5, false, 0, 0}, {"-s $file", 1, false, 0, 0},
        {"&q(1)", 1, false, 0, 0},     {"sub m { }", 4, false, 0, 0},  {"sub  y(", 5, false, 0, 0},
        {"(s => 1)", 1, false, 0, 0},  {"y=>2", 0, false, 0, 0},       {"q # c", 0, false, 0, 0},
        {"local *s = 1", 7, false, 0, 0}, {"*s{CODE}", 1, false, 0, 0},  {"2*s/a/b/r", 2, true, '/', 3},
    };
    for (const Case& c : cases) {
        char closing = 0;
        ptrdiff_t open = -1;
        ASSERT_EQ(ParseQuoteOperator(c.line, c.pos, closing, open), c.want) << c.line;
        if (c.want) {
            EXPECT_EQ(closing, c.closing) << c.line;
            EXPECT_EQ(open, c.open) << c.line;
        }
    }
}

// Runs as text: "length:fore/back" for each run.
std::string Show(const std::vector<uint32_t>& l, const std::vector<COLORREF>& f, const std::vector<COLORREF>& b)
{
    std::string s;
    for (size_t i = 0; i < l.size(); ++i)
        s += (i ? " " : "") + std::to_string(l[i]) + ":" + std::to_string(f[i]) + "/" + std::to_string(b[i]);
    return s;
}

TEST(PerlSyntaxRuns, InsertColorRun)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> lengths;   // colours before: run i has fore i, back 10 + i
        uint32_t start, length;
        const char* want;                // the new run has colours 7/77
    } cases[] = {
        {"no runs", {}, 0, 1, ""},
        {"inside one run", {10}, 3, 4, "3:0/10 4:7/77 3:0/10"},
        {"at the start", {10}, 0, 4, "4:7/77 6:0/10"},
        {"up to the end", {10}, 6, 4, "6:0/10 4:7/77"},
        {"whole line", {10}, 0, 10, "10:7/77"},
        {"exactly one run", {3, 4, 3}, 3, 4, "3:0/10 4:7/77 3:2/12"},
        {"across runs", {3, 4, 3}, 2, 6, "2:0/10 6:7/77 2:2/12"},
        {"removes covered runs", {2, 2, 2, 2}, 1, 6, "1:0/10 6:7/77 1:3/13"},
        {"from a run start over the rest", {2, 2, 2}, 2, 4, "2:0/10 4:7/77"},
        {"start beyond the line", {3, 4}, 7, 1, "3:0/10 4:1/11"},
        {"far beyond", {3}, 1000, 1, "3:0/10"},
        {"empty line's zero run", {0}, 0, 0, "0:0/10"},
        {"zero length inside", {4}, 2, 0, "2:0/10 0:7/77 2:0/10"},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> l = c.lengths;
        std::vector<COLORREF> f, b;
        for (size_t i = 0; i < l.size(); ++i) {
            f.push_back(COLORREF(i));
            b.push_back(COLORREF(10 + i));
        }
        InsertColorRun(c.start, c.length, 7, 77, l, f, b);
        EXPECT_EQ(Show(l, f, b), c.want) << c.name;
    }
}

TEST(PerlSyntaxRuns, InsertColorRunIgnoresUnequalArrays)
{
    std::vector<uint32_t> l {5};
    std::vector<COLORREF> f {1}, b;
    InsertColorRun(1, 2, 7, 77, l, f, b);
    EXPECT_EQ(l, std::vector<uint32_t> {5});
    EXPECT_EQ(f, std::vector<COLORREF> {1});
}

} // namespace
