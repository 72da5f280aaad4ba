// The engine's start prefilter: the facts it derives from compiled programs, and matches with it
// beside the same programs with it turned off (every start attempted), on a table of patterns and
// subjects and on random ones, so that a start it wrongly passes over shows as a different result.
#include "text/RegExp.h"
#include "text/RegExpEngine.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct ProgramDeleter {
    void operator()(RegProgram* p) const { std::free(p); }
};
using Program = std::unique_ptr<RegProgram, ProgramDeleter>;

Program Compile(const std::string& pattern, bool caseless = false)
{
    return Program(RegCompile(FoldCasePattern(pattern, caseless ? RXO_IGNORECASE : 0).c_str()));
}

// What one call reports: "no match", or the (start,end) offsets of every register.
std::string Outcome(RegProgram* prog, const std::string& subject, bool notAtLineStart, bool sized)
{
    const int found = sized ? RegExecute(prog, subject.c_str(), subject.size(), notAtLineStart)
                            : RegExecute(prog, subject.c_str(), notAtLineStart);
    if (!found)
        return "no match";
    std::string s;
    for (int i = 0; i < prog->groupCount; ++i) {
        if (prog->groupStart[i] == nullptr)
            s += "(-)";
        else
            s += "(" + std::to_string(prog->groupStart[i] - subject.c_str()) + "," +
                 std::to_string(prog->groupEnd[i] - subject.c_str()) + ")";
    }
    return s;
}

// Matches the subject with the prefilter (through both entry points) and without it, from a line
// start and not; adds a failure naming the case where they differ. True when all agree.
bool SameAsEveryStart(const std::string& pattern, bool caseless, const std::string& subject)
{
    Program filtered = Compile(pattern, caseless);
    Program plain = Compile(pattern, caseless);
    if (!filtered || !plain) {
        ADD_FAILURE() << "rejected: " << pattern;
        return false;
    }
    plain->prefilter.enabled = 0;
    for (bool notAtLineStart : {false, true}) {
        const std::string expected = Outcome(plain.get(), subject, notAtLineStart, false);
        for (bool sized : {false, true}) {
            const std::string got = Outcome(filtered.get(), subject, notAtLineStart, sized);
            if (got != expected) {
                ADD_FAILURE() << "pattern \"" << pattern << "\""
                              << (caseless ? " ignoring case" : "") << " subject \"" << subject
                              << "\"" << (notAtLineStart ? " not at line start" : "")
                              << (sized ? " with its length" : "") << ": " << got
                              << ", every start attempted: " << expected;
                return false;
            }
        }
    }
    return true;
}

std::string LiteralLow(const RegPrefilter& f)
{
    return std::string(reinterpret_cast<const char*>(f.literal.low), size_t(f.literal.length));
}

std::string LiteralHigh(const RegPrefilter& f)
{
    return std::string(reinterpret_cast<const char*>(f.literal.high), size_t(f.literal.length));
}

std::string Members(const ScanSet& set)
{
    std::string s;
    for (int c = 1; c < 256; ++c) {
        if (set.table[c])
            s += char(c);
    }
    return s;
}

}  // namespace

TEST(RegExpPrefilterTest, FactsDerivedFromThePrograms)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool caseless;
        bool enabled;
        const char* start;     // the bytes a match can begin with past the line start
        bool tryEnd;
        const char* low;       // the literal, "" for none
        const char* high;      // its second bytes
        int offset;
        bool fixed;
        bool whole;
        const char* required = "";   // without a literal: a set every match has a member of
        int requiredOffset = 0;
    };
    const Case cases[] = {
        {"a literal is the whole pattern", "wantarray", false, true, "w", false, "wantarray",
         "wantarray", 0, true, true},
        {"caseless literal in both cases", "print", true, true, "Pp", false, "PRINT", "print", 0,
         true, true},
        {"literal after a repeated set", "[a-z_][a-z0-9_]*::[A-Z][A-Za-z]*", false, true,
         "_abcdefghijklmnopqrstuvwxyz", false, "::", "::", 1, false, false},
        {"literal after a leading star", "x*abc", false, true, "ax", false, "abc", "abc", 0,
         false, false},
        {"literal at a fixed offset", ".a", false, true, nullptr, false, "a", "a", 1, true, false},
        {"literal inside a repeated group", "(ab)+c", false, true, "a", false, "ab", "ab", 0, true,
         false},
        {"a set of two joins the literal", "[ab]cd", false, true, "ab", false, "acd", "bcd", 0,
         true, true},
        {"alternatives: start bytes only", "ab|cd", false, true, "ac", false, "", "", 0, false,
         false},
        {"optional first piece", "a?b", false, true, "ab", false, "b", "b", 0, false, false},
        {"anchored: no start past the line start", "^abc", false, true, "", false, "abc", "abc", 0,
         true, false},
        {"empty match at the end", "a|$", false, true, "a", true, "", "", 0, false, false},
        {"sigil set, then a set of digits", "[$@%][a-z]+[0-9]", false, true, "$%@", false, "", "",
         0, false, false, "0123456789", 2},
        {"a repeated byte after a set", "[a-c]x+", false, true, "abc", false, "", "", 0, false,
         false, "x", 1},
        {"empty match anywhere: no prefilter", "a*", false, false, "", false, "", "", 0, false,
         false},
        {"empty pattern: no prefilter", "", false, false, "", false, "", "", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program prog = Compile(c.pattern, c.caseless);
        ASSERT_TRUE(prog);
        const RegPrefilter& f = prog->prefilter;
        EXPECT_EQ(f.enabled != 0, c.enabled);
        if (c.start != nullptr) {
            EXPECT_EQ(Members(f.start), c.start);
        }
        EXPECT_EQ(f.tryEnd != 0, c.tryEnd);
        EXPECT_EQ(LiteralLow(f), c.low);
        EXPECT_EQ(LiteralHigh(f), c.high);
        EXPECT_EQ(f.literalOffset, c.offset);
        EXPECT_EQ(f.literalFixed != 0, c.fixed);
        EXPECT_EQ(f.wholeLiteral != 0, c.whole);
        EXPECT_EQ(Members(f.required), c.required);
        EXPECT_EQ(f.requiredOffset, c.requiredOffset);
    }
}

TEST(RegExpPrefilterTest, TableMatchesAsWithEveryStartAttempted)
{
    const char* const patterns[] = {
        "wantarray", "line", "a", "ab", "^abc", "^a|b", "a|^b", "^$", "$", "a$", "abc$", "x*$",
        "a|$", "ab|cd", "(a|b)c", "a?b", "a*", "", "(|a)b", "x?y?z", "[^a]b", ".b", "[ab]c",
        "[a-z_][a-z0-9_]*::[A-Z][A-Za-z]*", "[$@%][a-z]+[0-9]", "x*abc", "(ab)+c", "a(b|c)*d",
        "(a)(b)c", "a.c", "b.*wantarray", ".a", "[ab]cd", "caf\xc3\xa9", "(x)?abc", "a+b",
        "[a-c]x+", "[a-c]+[xy]z?",
    };
    const char* const caseless[] = {"print", "a_b", "ab|Cd", "[a-c]x", "wantarray"};
    const std::string subjects[] = {
        "",
        "a",
        "b",
        "abc",
        "xabc",
        "cd",
        "ba",
        "aaaab",
        "abababc",
        "wantarray",
        "  my @x = wantarray ? 1 : 0;",
        std::string(40, 'x') + "wantarray",
        std::string(33, ' ') + "line",
        "Print PRINT print pRiNt",
        "use Foo::Bar; my $x1 = @y2 + %z3;",
        "a_b A_B Cd [a-c]x BX",
        "un caf\xc3\xa9",
        std::string("ab\0cd", 5),
        std::string("b\0a", 3),
        std::string(20, 'a') + "b" + std::string(20, 'c') + "d",
    };
    for (const char* pattern : patterns) {
        for (const std::string& subject : subjects)
            SameAsEveryStart(pattern, false, subject);
    }
    for (const char* pattern : caseless) {
        for (const std::string& subject : subjects)
            SameAsEveryStart(pattern, true, subject);
    }
}

TEST(RegExpPrefilterTest, StartsThatReachTheDepthBoundAreNotPassedOver)
{
    // The attempt at the first "a" reaches the depth bound, so nothing matches, although the
    // attempts at later starts (with fewer "ab" before the "c") would.
    std::string deep = "x";
    for (int i = 0; i < RX_MAX_DEPTH; ++i)
        deep += "ab";
    for (const char* pattern : {"(ab)*c", "(ab)*cd", "x?(ab)*c"}) {
        SCOPED_TRACE(pattern);
        EXPECT_TRUE(SameAsEveryStart(pattern, false, deep + "cd"));
        Program prog = Compile(pattern);
        EXPECT_FALSE(RegExecute(prog.get(), (deep + "cd").c_str(), false));
    }
}

namespace {

// Random patterns over a small alphabet, so that their literals and sets often meet the
// subjects. Repetitions * and + go only on atoms that cannot match the empty string.
class PatternGenerator {
public:
    explicit PatternGenerator(unsigned seed) : m_rng(seed) {}

    std::string Pattern()
    {
        bool width = false;
        return Alternation(0, width);
    }

    std::string Subject()
    {
        static const char kBytes[] = "abcabcAB.x";
        std::string s;
        const int len = Pick(3) == 0 ? Pick(6) : Pick(48);
        for (int i = 0; i < len; ++i)
            s += kBytes[Pick(int(sizeof kBytes) - 1)];
        return s;
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    char Letter() { return "abc"[Pick(3)]; }

    // Each sets width when what it returns cannot match the empty string.
    std::string Alternation(int depth, bool& width)
    {
        std::string s = Branch(depth, width);
        while (Pick(5) == 0) {
            bool w = false;
            s += "|" + Branch(depth, w);
            width = width && w;
        }
        return s;
    }

    std::string Branch(int depth, bool& width)
    {
        std::string s;
        width = false;
        for (int i = 1 + Pick(4); i > 0; --i) {
            bool w = false;
            s += Piece(depth, w);
            width = width || w;
        }
        return s;
    }

    // A loop goes only on an atom without choices of its own, which keeps backtracking over the
    // longer subjects short.
    std::string Piece(int depth, bool& width)
    {
        const std::string atom = Atom(depth, width);
        const bool loop = width && atom.find_first_of("*+?|") == std::string::npos;
        switch (Pick(7)) {
        case 0: width = false; return atom + "?";
        case 1: if (!loop) return atom; width = false; return atom + "*";
        case 2: return loop ? atom + "+" : atom;
        default: return atom;
        }
    }

    std::string Atom(int depth, bool& width)
    {
        width = true;
        switch (Pick(depth < 2 ? 12 : 10)) {
        case 0: return ".";
        case 1: return Set();
        case 2: width = false; return "^";
        case 3: width = false; return "$";
        case 4: return "\\.";
        case 10:
        case 11: return "(" + Alternation(depth + 1, width) + ")";
        default: {
            std::string s(1, Letter());
            for (int i = Pick(4); i > 0; --i)
                s += Letter();
            return s;
        }
        }
    }

    std::string Set()
    {
        std::string s = Pick(4) == 0 ? "[^" : "[";
        for (int i = 1 + Pick(2); i > 0; --i)
            s += Pick(4) == 0 ? std::string("a-b") : std::string(1, Letter());
        return s + "]";
    }

    std::mt19937 m_rng;
};

}  // namespace

TEST(RegExpPrefilterTest, RandomPatternsMatchAsWithEveryStartAttempted)
{
    for (bool caseless : {false, true}) {
        PatternGenerator gen(caseless ? 5 : 3);
        for (int p = 0; p < 3000; ++p) {
            const std::string pattern = gen.Pattern();
            for (int s = 0; s < 8; ++s) {
                if (!SameAsEveryStart(pattern, caseless, gen.Subject()))
                    return;
            }
        }
    }
}
