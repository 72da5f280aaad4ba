// The byte searches beside a plain loop: every range of a random buffer (each start, each end, so
// hits at the first and the last position, straddling the end and in the bytes just past it),
// with AVX-512 (where the processor has it) and with SSE2.
#include "text/ByteScan.h"
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const unsigned char* NaiveSet(const unsigned char* p, const unsigned char* end,
                              const unsigned char* table)
{
    for (; p < end; ++p) {
        if (table[*p])
            return p;
    }
    return nullptr;
}

const unsigned char* NaiveLiteral(const unsigned char* p, const unsigned char* end,
                                  const Bytes& low, const Bytes& high)
{
    for (; size_t(end - p) >= low.size(); ++p) {
        size_t i = 0;
        while (i < low.size() && (p[i] == low[i] || p[i] == high[i]))
            ++i;
        if (i == low.size())
            return p;
    }
    return nullptr;
}

// A buffer of bytes drawn from alphabet, long enough for ranges of every length up to 140 (more
// than two blocks of the widest search).
Bytes RandomBuffer(std::mt19937& rng, const std::string& alphabet)
{
    Bytes buffer(160);
    for (unsigned char& b : buffer)
        b = static_cast<unsigned char>(alphabet[rng() % alphabet.size()]);
    return buffer;
}

// Runs check(p, end) over every range of the buffer, with and without AVX-512.
template <typename Check>
void EveryRange(const Bytes& buffer, Check check)
{
    for (bool wide : {true, false}) {
        const bool before = SetScanAvx512(wide);
        for (size_t from = 0; from < 20; ++from) {
            for (size_t to = from; to <= from + 140 && to <= buffer.size(); ++to)
                check(buffer.data() + from, buffer.data() + to);
        }
        SetScanAvx512(before);
    }
}

}  // namespace

TEST(ByteScanTest, SetSearchFindsTheFirstMember)
{
    struct Case { const char* name; std::string members; std::string alphabet; };
    const Case cases[] = {
        {"one byte", "q", "abcq"},
        {"two bytes", "$@", "ab$@ "},
        {"three bytes", "$@%", "ab$@%"},
        {"a range", "abcdefghijklmnopqrstuvwxyz_", "a_Z9 :"},
        {"high bytes", "\xe9\xff", "a\xe9\xff\x80"},
        {"no member in the text", "z", "abc"},
        {"empty set", "", "abc"},
    };
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char table[256] = {};
        for (char m : c.members)
            table[static_cast<unsigned char>(m)] = 1;
        ScanSet set;
        PrepareScanSet(&set, table);
        for (int round = 0; round < 4; ++round) {
            const Bytes buffer = RandomBuffer(rng, c.alphabet);
            EveryRange(buffer, [&](const unsigned char* p, const unsigned char* end) {
                ASSERT_EQ(ScanForSet(p, end, set), NaiveSet(p, end, table))
                    << "range " << (p - buffer.data()) << ".." << (end - buffer.data());
            });
        }
    }
}

TEST(ByteScanTest, LiteralSearchFindsTheFirstWholeOccurrence)
{
    // Position i of a literal accepts low[i] or high[i] (high empty: the same bytes as low).
    struct Case { const char* name; std::string low; std::string high; std::string alphabet; };
    const Case cases[] = {
        {"one byte", "a", "", "ab"},
        {"one byte either case", "a", "A", "abAB"},
        {"two bytes", "ab", "", "ab"},
        {"seventeen bytes", "abababababababab", "", "ab"},
        {"either case", "print", "PRINT", "pPrRiInNtT"},
        {"bytes that differ in many bits", "a", "\x9e", "a\x9e\x9f\xff"},
        {"the longest literal", std::string(32, 'a'), "", "aaaaaaab"},
        {"repeated first byte", "aab", "", "ab"},
    };
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes low(c.low.begin(), c.low.end());
        const Bytes high = c.high.empty() ? low : Bytes(c.high.begin(), c.high.end());
        ScanLiteral literal;
        PrepareScanLiteral(&literal, low.data(), high.data(), low.size());
        for (int round = 0; round < 6; ++round) {
            const Bytes buffer = RandomBuffer(rng, c.alphabet);
            EveryRange(buffer, [&](const unsigned char* p, const unsigned char* end) {
                ASSERT_EQ(ScanForLiteral(p, end, literal), NaiveLiteral(p, end, low, high))
                    << "range " << (p - buffer.data()) << ".." << (end - buffer.data());
            });
        }
    }
}
