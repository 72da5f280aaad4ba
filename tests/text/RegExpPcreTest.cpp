// The engine beside PCRE2 on the syntax both share: random patterns (literals, ., sets, groups,
// alternation, * + ?, ^ $, escaped punctuation) over random subjects must give the same match
// and the same group spans, case-sensitively and with case folding.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "platform/AppException.h"
#include "text/RegExp.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <pcre2.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Patterns of the shared syntax. Repetitions * and + go only on atoms that cannot match the
// empty string (the engine rejects the others); sets hold only letters, so case folding of them
// means the same as PCRE2's caseless matching.
class PatternGenerator {
public:
    PatternGenerator(unsigned seed, std::string letters) : m_rng(seed), m_letters(std::move(letters)) {}

    std::string Pattern()
    {
        bool width = false;
        return Alternation(0, width);
    }

    std::string Subject()
    {
        std::string s;
        const int len = Pick(9);
        for (int i = 0; i < len; ++i)
            s += Pick(8) == 0 ? '.' : m_letters[Pick(int(m_letters.size()))];
        return s;
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    // Each returns its text and sets width when it cannot match the empty string (as the
    // engine's parse flags say).
    std::string Alternation(int depth, bool& width)
    {
        std::string s = Branch(depth, width);
        while (Pick(4) == 0) {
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
        const int pieces = Pick(4);
        for (int i = 0; i < pieces; ++i) {
            bool w = false;
            s += Piece(depth, w);
            width = width || w;
        }
        return s;
    }

    std::string Piece(int depth, bool& width)
    {
        std::string atom = Atom(depth, width);
        if (atom == "^" || atom == "$")
            return atom;   // PCRE2 does not repeat an assertion
        switch (Pick(6)) {
        case 0: width = false; return atom + "?";
        case 1: if (!width) return atom; width = false; return atom + "*";
        case 2: return width ? atom + "+" : atom;
        default: return atom;
        }
    }

    std::string Letter() { return std::string(1, m_letters[Pick(int(m_letters.size()))]); }

    std::string Atom(int depth, bool& width)
    {
        width = true;
        switch (Pick(depth < 2 ? 10 : 8)) {
        case 0: return ".";
        case 1: return Set();
        case 2: width = false; return Pick(2) ? "^" : "$";
        case 3: return Pick(2) ? "\\." : "\\*";
        case 8:
        case 9: {
            return "(" + Alternation(depth + 1, width) + ")";
        }
        default: {
            std::string s = Letter();
            if (Pick(3) == 0)
                s += Letter();
            return s;
        }
        }
    }

    std::string Set()
    {
        std::string s = Pick(3) == 0 ? "[^" : "[";
        const int members = 1 + Pick(3);
        for (int i = 0; i < members; ++i) {
            if (Pick(4) == 0) {
                // A range of letters of one case, start before end.
                char a = m_letters[Pick(int(m_letters.size()))];
                char b = char(a + Pick(3));
                s += std::string(1, a) + "-" + std::string(1, b);
            } else {
                s += Letter();
            }
        }
        return s + "]";
    }

    std::mt19937 m_rng;
    std::string m_letters;
};

// PCRE2 with the engine's meaning of . and $ (any character; end of subject only).
class Pcre {
public:
    Pcre(const std::string& pattern, bool caseless)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        const uint32_t options = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | (caseless ? PCRE2_CASELESS : 0);
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(),
                               options, &error, &offset, nullptr);
        if (m_code != nullptr)
            m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
    }
    ~Pcre()
    {
        pcre2_match_data_free(m_data);
        pcre2_code_free(m_code);
    }
    bool Ok() const { return m_code != nullptr; }

    // The spans (start, length) of the match and every group, (-1, 0) where unset; empty when
    // there is no match.
    std::vector<MatchSpan> Match(const std::string& subject)
    {
        std::vector<MatchSpan> spans;
        const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(subject.c_str()),
                                   subject.size(), 0, 0, m_data, nullptr);
        if (rc < 0)
            return spans;
        uint32_t groups = 0;
        pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &groups);
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m_data);
        for (uint32_t i = 0; i <= groups; ++i) {
            if (int(i) >= rc || ov[2 * i] == PCRE2_UNSET)
                spans.push_back(MatchSpan());
            else
                spans.push_back(MatchSpan{int32_t(ov[2 * i]), int32_t(ov[2 * i + 1] - ov[2 * i])});
        }
        return spans;
    }

private:
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_data = nullptr;
};

std::vector<MatchSpan> Spans(const CMatchResult& r)
{
    std::vector<MatchSpan> spans;
    for (int i = 0; i < r.GetCount(); ++i)
        spans.push_back(r.GetAt(i));
    return spans;
}

std::string Show(const std::vector<MatchSpan>& spans)
{
    std::string s;
    for (const MatchSpan& sp : spans)
        s += "(" + std::to_string(sp.m_nStart) + "," + std::to_string(sp.m_nLength) + ")";
    return spans.empty() ? "no match" : s;
}

// Compares patterns on subjects; returns how many patterns both compiled.
int Compare(unsigned seed, const std::string& letters, bool caseless, int patterns)
{
    PatternGenerator gen(seed, letters);
    int compared = 0;
    for (int p = 0; p < patterns; ++p) {
        const std::string pattern = gen.Pattern();
        std::unique_ptr<CRegExp> ours;
        try {
            ours = std::make_unique<CRegExp>(pattern, caseless ? RXO_IGNORECASE : 0);
        } catch (const CAppException&) {
            ADD_FAILURE() << "rejected: " << pattern;
            continue;
        }
        Pcre pcre(pattern, caseless);
        if (!pcre.Ok()) {
            ADD_FAILURE() << "PCRE2 rejected: " << pattern;
            continue;
        }
        ++compared;
        for (int s = 0; s < 12; ++s) {
            const std::string subject = gen.Subject();
            const std::vector<MatchSpan> expected = pcre.Match(subject);
            const std::vector<MatchSpan> got = Spans(ours->Match(subject.c_str()));
            if (got != expected) {
                ADD_FAILURE() << "pattern " << pattern << " subject \"" << subject << "\": ours "
                              << Show(got) << ", PCRE2 " << Show(expected);
                return compared;
            }
        }
    }
    return compared;
}

}  // namespace

TEST(RegExpPcreTest, SameMatchesAndGroupsAsPcre2)
{
    EXPECT_EQ(Compare(1, "abc", false, 4000), 4000);
}

TEST(RegExpPcreTest, CaseFoldingMatchesLikeCaselessPcre2)
{
    EXPECT_EQ(Compare(2, "abAB", true, 3000), 3000);
}
