// The regular-expression engine: exact byte code, a table of matches with their group spans,
// rejected patterns, the limits (groups, code size, recursion depth) and byte-string subjects.
#include "text/RegExpEngine.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Programs from RegCompile are released with free, so the default deleter of unique_ptr, which
// uses delete, would not fit.
struct ProgramDeleter {
    void operator()(RegProgram* p) const { std::free(p); }
};
using Program = std::unique_ptr<RegProgram, ProgramDeleter>;

// A rejected pattern comes back as an empty Program, which tests can compare with nullptr.
Program Compile(const std::string& pattern)
{
    return Program(RegCompile(pattern.c_str()));
}

// (start, end) offsets of every group register, (-1, -1) where the group took no part.
using Spans = std::vector<std::pair<int, int>>;

// The registers are pointers into the subject, so they are turned into offsets here, while the
// subject is surely alive. No match gives nullopt, which differs from a match whose groups are
// unset: there, entry 0 still holds the whole match.
std::optional<Spans> Execute(RegProgram* prog, const char* subject, bool notAtLineStart)
{
    if (!RegExecute(prog, subject, notAtLineStart))
        return std::nullopt;
    Spans spans;
    for (int i = 0; i < prog->groupCount; ++i) {
        if (prog->groupStart[i] == nullptr)
            spans.emplace_back(-1, -1);
        else
            spans.emplace_back(int(prog->groupStart[i] - subject), int(prog->groupEnd[i] - subject));
    }
    return spans;
}

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

struct CodeCase {
    const char* name;
    const char* pattern;
    // Expected bytes from the start of the program, the closing end node included.
    std::vector<int> code;
    // 0 when the program records no first character, as for a pattern that starts with a star or
    // an anchor.
    char firstChar;
    bool anchored;
    const char* mustText;   // null: none
    // Counts the whole match as group 0, so a pattern without parentheses has 1.
    int groupCount;
};

}  // namespace

TEST(RegExpEngineTest, ByteCodeIsExact)
{
    // After the first byte, each node is an opcode and a two-byte distance, high byte first, from
    // that node to its successor. In the code for x, the branch at offset 1 has distance 8 and the
    // literal at offset 4 has distance 5, so both lead to the end node at offset 9. In ab* the
    // literal is split, because the star takes only the b: a gets its own node, and the star node
    // at 9 wraps a literal with distance 0.
    const CodeCase cases[] = {
        {"literal", "x", {156, 6, 0, 8, 8, 0, 5, 120, 0, 0, 0, 0}, 'x', false, nullptr, 1},
        {"star on last character", "ab*",
         {156, 6, 0, 16, 8, 0, 5, 97, 0, 10, 0, 8, 8, 0, 0, 98, 0, 0, 0, 0}, 'a', false, nullptr, 1},
        {"leading star gives must text", "a*bc",
         {156, 6, 0, 17, 10, 0, 8, 8, 0, 0, 97, 0, 8, 0, 6, 98, 99, 0, 0, 0, 0}, 0, false, "bc", 1},
        {"anchored", "^ab", {156, 6, 0, 12, 1, 0, 3, 8, 0, 6, 97, 98, 0, 0, 0, 0}, 0, true, nullptr, 1},
        {"group", "(a)",
         {156, 6, 0, 17, 29, 0, 3, 6, 0, 8, 8, 0, 5, 97, 0, 157, 0, 3, 0, 0, 0}, 0, false, nullptr, 2},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Program prog = Compile(c.pattern);
        ASSERT_TRUE(prog);
        // Copies just as many bytes as the case lists, so whatever follows them in the program is
        // not compared.
        std::vector<int> code(prog->code, prog->code + c.code.size());
        EXPECT_EQ(code, c.code);
        // The cast keeps a first character above 127 from turning negative where char is signed.
        EXPECT_EQ(prog->firstChar, static_cast<unsigned char>(c.firstChar));
        EXPECT_EQ(prog->anchored != 0, c.anchored);
        if (c.mustText == nullptr) {
            EXPECT_EQ(prog->mustText, nullptr);
        } else {
            ASSERT_NE(prog->mustText, nullptr);
            // Built from pointer and length, so a wrong mustLength fails the comparison as well.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(prog->mustText), prog->mustLength),
                      c.mustText);
        }
        EXPECT_EQ(prog->groupCount, c.groupCount);
    }
}

TEST(RegExpEngineTest, MustTextIsTheLongestLiteralTiesToTheLater)
{
    struct Case { const char* pattern; const char* must; };
    // In a*xy.zw both literals have two characters and the later one wins; in b?xyz.q the longer
    // xyz beats q. An alternation at the top level has none, since neither side is required. ab*cd
    // has none either, although cd must occur: unlike the first three patterns, it starts with a
    // plain literal.
    const Case cases[] = {
        {"a*xy.zw", "zw"}, {"b?xyz.q", "xyz"}, {"a*bc|d", nullptr}, {"ab*cd", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Program prog = Compile(c.pattern);
        ASSERT_TRUE(prog);
        if (c.must == nullptr)
            EXPECT_EQ(prog->mustText, nullptr);
        else
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(prog->mustText), prog->mustLength), c.must);
    }
}

namespace {
struct MatchCase {
    const char* name;
    const char* pattern;
    std::string subject;
    // When true, the subject counts as the rest of a line, so ^ does not match even at its first
    // character.
    bool notAtLineStart;
    // nullopt means no match; otherwise one pair for the whole match and one for each group, in
    // the order of the opening parentheses.
    std::optional<Spans> expected;
};
}  // namespace

TEST(RegExpEngineTest, MatchTable)
{
    const auto none = std::nullopt;
    // Alternatives are tried from left to right and the first that lets the rest match wins, not
    // the longest: a|ab takes only a. For (a|ab)(c|bcd)(d*) on abcd, group 1 takes a, c fails at
    // b, bcd takes 1..4, and d* is left with the empty span at 4. A repeated group reports its
    // last round, so (a)* on aaa gives {2, 3}.
    const MatchCase cases[] = {
        {"star matches empty at start", "a*", "bbb", false, Spans{{0, 0}}},
        {"plus needs one", "a+", "", false, none},
        {"star binds last char: none", "abc*", "ab", false, Spans{{0, 2}}},
        {"star binds last char: one", "abc*", "abc", false, Spans{{0, 3}}},
        {"star binds last char: many", "abc*", "xabcccd", false, Spans{{1, 6}}},
        {"group in loop reports last iteration", "(a)*", "aaa", false, Spans{{0, 3}, {2, 3}}},
        {"optional group unset", "x(y)?z", "xz", false, Spans{{0, 2}, {-1, -1}}},
        {"bol only at start", "^b", "ab", false, none},
        {"bol not at line start", "^a", "ab", true, none},
        {"bol at line start", "^a", "ab", false, Spans{{0, 1}}},
        {"eol at end", "a$", "ba", false, Spans{{1, 2}}},
        {"eol not before end", "a$", "ab", false, none},
        {"eol alone on empty", "$", "", false, Spans{{0, 0}}},
        {"eol alone at end", "$", "abc", false, Spans{{3, 3}}},
        {"empty line", "^$", "", false, Spans{{0, 0}}},
        {"empty line not at line start", "^$", "", true, none},
        {"empty pattern", "", "abc", false, Spans{{0, 0}}},
        {"set with leading ]", "[]a]", "x]", false, Spans{{1, 2}}},
        {"set with leading ] and a", "[]a]", "a", false, Spans{{0, 1}}},
        {"set with trailing -", "[a-]", "x-", false, Spans{{1, 2}}},
        {"set with escaped ]", "[\\]]", "]", false, Spans{{0, 1}}},
        {"set with escaped -", "[x\\-z]", "y", false, none},
        {"set with escaped range end", "[!-\\#]", "\"", false, Spans{{0, 1}}},
        {"degenerate range", "[a-a]", "ba", false, Spans{{1, 2}}},
        {"degenerate range only", "[a-a]", "b", false, none},
        {"negated set", "[^abc]+", "abxyzc", false, Spans{{2, 5}}},
        {"no escape sequences", "\\n", "n", false, Spans{{0, 1}}},
        {"backslash n is not newline", "\\n", "\n", false, none},
        {"escaped dot", "\\.", "a.", false, Spans{{1, 2}}},
        {"escaped dot only", "\\.", "ab", false, none},
        {"escaped star", "a\\*", "aa*", false, Spans{{1, 3}}},
        {"alternation leftmost", "ab|cd", "xcd", false, Spans{{1, 3}}},
        {"alternation first wins", "a|ab", "ab", false, Spans{{0, 1}}},
        {"alternation with anchor", "a|^b", "b", true, none},
        {"alternation anchor at start", "a|^b", "b", false, Spans{{0, 1}}},
        {"groups backtrack", "(a|ab)(c|bcd)(d*)", "abcd", false, Spans{{0, 4}, {0, 1}, {1, 4}, {4, 4}}},
        {"greedy back-off", "a.*b", "axbyb", false, Spans{{0, 5}}},
        {"star back-off to look-ahead", "a*ab", "aaab", false, Spans{{0, 4}}},
        {"plus back-off", "x+xy", "xxxy", false, Spans{{0, 4}}},
        {"optional literal", "a?b", "b", false, Spans{{0, 1}}},
        {"optional inside group", "(a?)b", "b", false, Spans{{0, 1}, {0, 0}}},
        {"group plus", "(ab)+c", "ababc", false, Spans{{0, 5}, {2, 4}}},
        {"alternation in loop", "(a|b)*c", "abac", false, Spans{{0, 4}, {2, 3}}},
        {"nested groups numbered by (", "((a)(b))", "ab", false, Spans{{0, 2}, {0, 2}, {0, 1}, {1, 2}}},
        {"empty alternative", "a(|b)c", "ac", false, Spans{{0, 2}, {1, 1}}},
        {"empty group", "()", "x", false, Spans{{0, 0}, {0, 0}}},
        {"high bytes in a range", "[\x80-\xff]+", "abc\xe9\xff", false, Spans{{3, 5}}},
        {"dot on invalid UTF-8", ".+", "\xff\xfe", false, Spans{{0, 2}}},
        {"UTF-8 literal", "caf\xc3\xa9", "un caf\xc3\xa9", false, Spans{{3, 8}}},
        {"negated set takes high byte", "[^a]", "\x80", false, Spans{{0, 1}}},
        {"high first char", "\xe9t\xe9", "\xe9\xe9t\xe9", false, Spans{{1, 4}}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Program prog = Compile(c.pattern);
        // Stops here when compilation fails, because Execute reads the registers through the
        // program.
        ASSERT_TRUE(prog) << c.pattern;
        EXPECT_EQ(Execute(prog.get(), c.subject.c_str(), c.notAtLineStart), c.expected);
    }
}

TEST(RegExpEngineTest, RegistersAreClearedByEveryCall)
{
    Program prog = Compile("x(y)?z");
    ASSERT_TRUE(prog);
    EXPECT_TRUE(Execute(prog.get(), "xyz", false));
    // The first call set group 1 to the y. A call that fails must wipe that too, or a caller could
    // read pointers into an earlier subject.
    EXPECT_FALSE(Execute(prog.get(), "abc", false));
    EXPECT_EQ(prog->groupStart[0], nullptr);
    EXPECT_EQ(prog->groupStart[1], nullptr);
    EXPECT_EQ(Execute(prog.get(), "xz", false), (Spans{{0, 2}, {-1, -1}}));
}

TEST(RegExpEngineTest, SubjectEndsAtItsFirstNul)
{
    // The explicit length keeps the NUL and the cd behind it in the string. The engine gets only a
    // pointer, so for it the subject is ab: cd is not found, and $ matches right after the b.
    const std::string subject("ab\0cd", 5);
    Program cd = Compile("cd");
    Program end = Compile("b$");
    EXPECT_FALSE(Execute(cd.get(), subject.c_str(), false));
    EXPECT_EQ(Execute(end.get(), subject.c_str(), false), (Spans{{1, 2}}));
}

TEST(RegExpEngineTest, BadPatternsAreRejected)
{
    // * and + are refused on an operand that can match the empty string, as in (a*)* and (a?)+,
    // and a repetition cannot follow another. [a-\]] is a reversed range, since ] sorts before a.
    const char* bad[] = {
        "(*a)", "a**", "a+?", "(", "a)", "x\\", "(a*)*", "*a", "a|*", "(a|b", "(a?)+", "()*",
        "[z-a]", "[a-\\]]", "[abc", "[a\\", "[a-\\", "a??", "^*",
    };
    for (const char* pattern : bad)
        EXPECT_EQ(Compile(pattern), nullptr) << pattern;
    // Calls RegCompile directly, because the helper takes a std::string, which cannot be built
    // from a null pointer.
    EXPECT_EQ(RegCompile(nullptr), nullptr);
    // ? may follow an operand that can be empty, unlike * and +. The braces in x{2} are plain
    // characters, as is a ] or - outside a set.
    const char* good[] = {"(a?)?", "[a-]", "[]]", "[^]]", "a|", "|", "x{2}", "]", "-"};
    for (const char* pattern : good)
        EXPECT_NE(Compile(pattern), nullptr) << pattern;
}

TEST(RegExpEngineTest, NinetyNineGroupsCompileAHundredDoNot)
{
    Program prog = Compile(Repeat("(a)", 99));
    ASSERT_TRUE(prog);
    // 99 groups and the whole match fill 100 registers.
    EXPECT_EQ(prog->groupCount, 100);
    const std::string subject = Repeat("a", 99);
    std::optional<Spans> spans = Execute(prog.get(), subject.c_str(), false);
    ASSERT_TRUE(spans);
    EXPECT_EQ(spans->back(), std::make_pair(98, 99));
    EXPECT_EQ(Compile(Repeat("(a)", 100)), nullptr);
    // The limit counts groups however they are arranged, so 100 nested ones fail like 100 in a
    // row.
    EXPECT_EQ(Compile(Repeat("(", 100) + "a" + Repeat(")", 100)), nullptr);
}

TEST(RegExpEngineTest, CodeSizeStaysBelowTheLimit)
{
    // magic 1 + branch 3 + literal node 3 + text + zero 1 + end 3
    const int largest = RX_MAX_CODE - 1 - 11;
    // 11 bytes of overhead and this text make RX_MAX_CODE - 1 bytes, the largest size accepted;
    // one more character reaches RX_MAX_CODE and is refused.
    EXPECT_NE(Compile(std::string(largest, 'x')), nullptr);
    EXPECT_EQ(Compile(std::string(largest + 1, 'x')), nullptr);
}

TEST(RegExpEngineTest, DeepRecursionIsNoMatchNotACrash)
{
    // Each iteration of (ab)* nests three matcher calls (the loop branch, open, close).
    Program prog = Compile("(ab)*c");
    ASSERT_TRUE(prog);
    const std::string fits = Repeat("ab", RX_MAX_DEPTH / 3 - 10) + "c";
    // At three calls for each ab, this subject stays about 30 calls below RX_MAX_DEPTH, which
    // leaves room for the calls around the loop.
    std::optional<Spans> spans = Execute(prog.get(), fits.c_str(), false);
    ASSERT_TRUE(spans);
    EXPECT_EQ(spans->front(), std::make_pair(0, int(fits.size())));

    // Too deep at the first start; the later starts that would match are not tried either.
    const std::string deep = Repeat("ab", RX_MAX_DEPTH) + "c";
    // This subject would need about three times RX_MAX_DEPTH.
    EXPECT_FALSE(Execute(prog.get(), deep.c_str(), false));

    // Ten million rounds of the group, one for each character; without a depth limit, recursion
    // this deep would exhaust the stack.
    const std::string huge = Repeat("ab", 5'000'000) + "c";
    Program alt = Compile("(a|b)*c");
    EXPECT_FALSE(Execute(alt.get(), huge.c_str(), false));
}

TEST(RegExpEngineTest, TenMegabyteLines)
{
    const std::string line = std::string(10'000'000, 'a') + "b";
    struct Case { const char* pattern; std::optional<Spans> expected; };
    // Repeating a single character must not use up depth for each character, or a*b and ^a+b$
    // would fail here as the group loop does on a subject of similar length. Retrying .*x from
    // every start would take about 5 * 10^13 steps, so the missing x has to be noticed sooner.
    const Case cases[] = {
        {"b$", Spans{{10'000'000, 10'000'001}}},
        {"a*b", Spans{{0, 10'000'001}}},
        {".*x", std::nullopt},
        {"[xy]", std::nullopt},
        {"^a+b$", Spans{{0, 10'000'001}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Program prog = Compile(c.pattern);
        EXPECT_EQ(Execute(prog.get(), line.c_str(), false), c.expected);
    }
}

TEST(RegExpEngineTest, NullArgumentsAndCorruptProgramsDoNotMatch)
{
    Program prog = Compile("a");
    EXPECT_EQ(RegExecute(nullptr, "a", false), 0);
    EXPECT_EQ(RegExecute(prog.get(), nullptr, false), 0);
    // Byte 0 is the marker that every expected program in the byte code table starts with; without
    // it the program is refused before it runs.
    prog->code[0] = 0;
    EXPECT_EQ(RegExecute(prog.get(), "a", false), 0);
}
