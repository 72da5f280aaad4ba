// The start prefilter: a walk of every path the matcher can take before it consumes a byte (the
// start bytes), a walk of the nodes every match passes through in order (the literal, or else the
// smallest set), and the scan that combines them. Both walks follow the node links exactly as MatchNodes does.
//
// Why a passed-over start cannot change a result: RegExecute stops at the first attempt that
// reaches the depth bound, so a start may be skipped only if its attempt fails below the bound.
// Every loop of the byte code consumes a byte on each round, so an attempt that consumes nothing
// (a start whose byte no first node accepts) visits each node at most once and nests far less than
// RX_MAX_DEPTH (a nesting level costs at least two nodes, six bytes of code). An attempt where a
// literal at a fixed offset is missing passes only single-character nodes before failing. And
// when no occurrence of the literal (or of a member of the required set) is left, no later start
// can match at all, which RegExecute reports as no match whether the attempts would fail or reach
// the bound.
#include "text/RegExpPrefilter.h"
#include "text/ByteScan.h"
#include "text/RegExpEngine.h"
#include <cstdlib>
#include <cstring>

namespace {

// The start or end of a group, as MatchNodes tells them apart from bad opcodes.
bool IsGroupMark(unsigned char op)
{
    return (op > RX_OPEN && op < 128) || op > RX_CLOSE;
}

// Adds the bytes a single-character node accepts to set.
void AddNodeBytes(const unsigned char* node, unsigned char* set)
{
    const unsigned char* opnd = RegOperand(node);
    switch (node[0]) {
    case RX_ANY:
        std::memset(set + 1, 1, 255);
        break;
    case RX_EXACTLY:
        set[opnd[0]] = 1;
        break;
    case RX_ANYOF:
        for (; *opnd != '\0'; ++opnd)
            set[*opnd] = 1;
        break;
    case RX_ANYBUT: {
        unsigned char members[256] = {};
        for (; *opnd != '\0'; ++opnd)
            members[*opnd] = 1;
        for (int c = 1; c < 256; ++c) {
            if (!members[c])
                set[c] = 1;
        }
        break;
    }
    default:
        break;
    }
}

// Walks every path from the first node at a start past the line start, as far as the first byte
// it consumes: marks the bytes in startSet, sets tryEnd, and sets emptyAnywhere when a path
// reaches the end of the program without consuming or passing $. False when memory runs out.
bool WalkStarts(const unsigned char* code, size_t size, unsigned char* startSet, RegPrefilter* out,
                bool* emptyAnywhere)
{
    // A state is a node and whether $ has been passed (then only the subject's end remains).
    const size_t states = size * 2;
    auto* seen = static_cast<unsigned char*>(std::calloc(states, 1));
    auto* work = static_cast<int32_t*>(std::malloc(states * sizeof(int32_t)));
    if (seen == nullptr || work == nullptr) {
        std::free(seen);
        std::free(work);
        return false;
    }
    size_t pending = 0;
    auto push = [&](const unsigned char* node, int atEnd) {
        if (node == nullptr)
            return;
        const size_t state = size_t(node - code) * 2 + size_t(atEnd);
        if (!seen[state]) {
            seen[state] = 1;
            work[pending++] = int32_t(state);
        }
    };
    *emptyAnywhere = false;
    push(code + 1, 0);
    while (pending > 0) {
        const size_t state = size_t(work[--pending]);
        const unsigned char* node = code + state / 2;
        const int atEnd = int(state % 2);
        const unsigned char* next = RegNext(node);
        const unsigned char op = node[0];
        switch (op) {
        case RX_END:
            if (atEnd)
                out->tryEnd = 1;
            else
                *emptyAnywhere = true;
            break;
        case RX_BOL:
            break;   // past the line start ^ fails
        case RX_EOL:
            push(next, 1);
            break;
        case RX_ANY:
        case RX_ANYOF:
        case RX_ANYBUT:
        case RX_EXACTLY:
            if (!atEnd)
                AddNodeBytes(node, startSet);
            break;
        case RX_STAR:
        case RX_PLUS:
            if (!atEnd)
                AddNodeBytes(RegOperand(node), startSet);
            if (op == RX_STAR)
                push(next, atEnd);
            break;
        case RX_BRANCH:
            if (next == nullptr || next[0] != RX_BRANCH) {
                push(RegOperand(node), atEnd);
            } else {
                for (const unsigned char* alt = node; alt != nullptr && alt[0] == RX_BRANCH;
                     alt = RegNext(alt))
                    push(RegOperand(alt), atEnd);
            }
            break;
        case RX_NOTHING:
        case RX_BACK:
            push(next, atEnd);
            break;
        default:
            if (IsGroupMark(op))
                push(next, atEnd);
            break;
        }
    }
    std::free(seen);
    std::free(work);
    return true;
}

// The distinct bytes of a set operand, when there are at most two: how many, in low and high.
int SmallSet(const unsigned char* opnd, unsigned char* low, unsigned char* high)
{
    int count = 0;
    for (; *opnd != '\0'; ++opnd) {
        if (count > 0 && (*opnd == *low || *opnd == *high))
            continue;
        if (++count > 2)
            return count;
        if (count == 1)
            *low = *high = *opnd;
        else
            *high = *opnd;
    }
    return count;
}

// The runs of consecutive single-byte positions (a literal byte, a set of one or two bytes) on the
// nodes every match passes through in order; the longest one is kept. Also the smallest set of
// such a node after the first byte, for patterns without a literal.
class LiteralWalk {
public:
    explicit LiteralWalk(RegPrefilter* out) : m_pOut(out) {}

    void Run(const unsigned char* code)
    {
        bool onlyLiteral = true;   // every node so far is part of the run
        for (const unsigned char* node = code + 1; node != nullptr;) {
            const unsigned char* next = RegNext(node);
            switch (node[0]) {
            case RX_BRANCH:
                if (next == nullptr || next[0] != RX_BRANCH) {
                    next = RegOperand(node);   // a single alternative, as the matcher takes it
                    break;
                }
                // Alternatives: they meet where the last one's link leads.
                EndRun();
                m_bFixed = false;
                onlyLiteral = false;
                while (next != nullptr && next[0] == RX_BRANCH) {
                    node = next;
                    next = RegNext(node);
                }
                break;
            case RX_EXACTLY:
                for (const unsigned char* c = RegOperand(node); *c != '\0'; ++c)
                    Add(*c, *c);
                break;
            case RX_ANYOF: {
                unsigned char low = 0, high = 0;
                const int count = SmallSet(RegOperand(node), &low, &high);
                if (count >= 1 && count <= 2) {
                    Add(low, high);
                    break;
                }
                Require(node);
                EndRun();
                onlyLiteral = false;
                ++m_nOffset;
                break;
            }
            case RX_ANY:
            case RX_ANYBUT:
                EndRun();
                onlyLiteral = false;
                ++m_nOffset;
                break;
            case RX_STAR:
            case RX_PLUS:
                if (node[0] == RX_PLUS)
                    Require(RegOperand(node));   // matched at least once, here
                EndRun();
                onlyLiteral = false;
                m_bFixed = false;
                m_nOffset += node[0] == RX_PLUS ? 1 : 0;
                break;
            case RX_NOTHING:
                break;
            case RX_BOL:
            case RX_EOL:
                EndRun();
                onlyLiteral = false;
                break;
            case RX_END:
                // Only literal nodes: a single run, from the start, uncut.
                m_pOut->wholeLiteral = onlyLiteral && m_nRun > 0 && m_nRun <= RX_LITERAL_MAX;
                EndRun();
                return;
            default:
                if (!IsGroupMark(node[0])) {
                    m_nBestLength = 0;   // not a node of the main path: no literal
                    return;
                }
                onlyLiteral = false;   // a group's start or end: zero width, the run goes on
                break;
            }
            node = next;
        }
        m_nBestLength = 0;   // a chain without an end never matches
    }

    // The literal kept, or else the set.
    void Store() const
    {
        PrepareScanLiteral(&m_pOut->literal, m_bestLow, m_bestHigh, size_t(m_nBestLength));
        if (m_nBestLength == 0) {
            m_pOut->literalOffset = 0;
            m_pOut->literalFixed = 0;
            m_pOut->wholeLiteral = 0;
            if (m_nRequiredCount > 0) {
                PrepareScanSet(&m_pOut->required, m_required);
                m_pOut->requiredOffset = m_nRequiredOffset;
            }
        }
    }

private:
    // A single-character node at m_nOffset that every match passes: kept if its set is the
    // smallest so far and it is not where a match begins (the start bytes cover that).
    void Require(const unsigned char* node)
    {
        if (m_nOffset == 0 || (node[0] != RX_ANYOF && node[0] != RX_EXACTLY))
            return;
        unsigned char set[256] = {};
        AddNodeBytes(node, set);
        int count = 0;
        for (unsigned char member : set)
            count += member;
        if (count > 0 && (m_nRequiredCount == 0 || count < m_nRequiredCount)) {
            std::memcpy(m_required, set, sizeof set);
            m_nRequiredCount = count;
            m_nRequiredOffset = m_nOffset;
        }
    }

    void Add(unsigned char low, unsigned char high)
    {
        if (m_nRun == 0) {
            m_nRunOffset = m_nOffset;
            m_bRunFixed = m_bFixed;
        }
        if (m_nRun < RX_LITERAL_MAX) {
            m_low[m_nRun] = low;
            m_high[m_nRun] = high;
        }
        ++m_nRun;
        ++m_nOffset;
    }

    // Keeps the run that ends here if it is longer than the best, or as long and at a fixed offset.
    void EndRun()
    {
        const int length = m_nRun < RX_LITERAL_MAX ? m_nRun : RX_LITERAL_MAX;
        if (length > m_nBestLength ||
            (length > 0 && length == m_nBestLength && m_bRunFixed && !m_pOut->literalFixed)) {
            m_nBestLength = length;
            m_pOut->literalOffset = m_nRunOffset;
            m_pOut->literalFixed = m_bRunFixed ? 1 : 0;
            std::memcpy(m_bestLow, m_low, size_t(length));
            std::memcpy(m_bestHigh, m_high, size_t(length));
        }
        m_nRun = 0;
    }

    RegPrefilter* m_pOut;
    int m_nOffset = 0;          // fewest bytes any path consumes before the current node
    bool m_bFixed = true;       // every path consumes exactly m_nOffset bytes before it
    int m_nRun = 0;             // positions of the current run (may exceed RX_LITERAL_MAX)
    int m_nRunOffset = 0;       // m_nOffset where the current run began
    bool m_bRunFixed = true;    // m_bFixed where it began
    int m_nBestLength = 0;
    int m_nRequiredCount = 0;     // members of m_required; 0: no set kept
    int m_nRequiredOffset = 0;
    unsigned char m_required[256] = {};
    unsigned char m_low[RX_LITERAL_MAX] = {};
    unsigned char m_high[RX_LITERAL_MAX] = {};
    unsigned char m_bestLow[RX_LITERAL_MAX] = {};
    unsigned char m_bestHigh[RX_LITERAL_MAX] = {};
};

// The next byte at or after from that a match can begin with, from itself at the line start.
const unsigned char* FindStartByte(const RegStartScan& scan, const unsigned char* from)
{
    if (from == scan.subject && scan.atLineStart)
        return from;
    return ScanForSet(from, scan.end, scan.filter->start);
}

}  // namespace

void RegBuildPrefilter(const unsigned char* code, size_t size, RegPrefilter* out)
{
    std::memset(out, 0, sizeof *out);
    unsigned char startSet[256] = {};
    bool emptyAnywhere = false;
    if (!WalkStarts(code, size, startSet, out, &emptyAnywhere) || emptyAnywhere) {
        std::memset(out, 0, sizeof *out);
        return;
    }
    PrepareScanSet(&out->start, startSet);
    LiteralWalk walk(out);
    walk.Run(code);
    walk.Store();
    out->enabled = 1;
}

const unsigned char* RegNextStart(RegStartScan& scan, const unsigned char* from)
{
    const RegPrefilter& f = *scan.filter;
    const bool literal = f.literal.length > 0;
    if (!literal && f.required.count == 0) {
        const unsigned char* p = FindStartByte(scan, from);
        if (p != nullptr)
            return p;
        return f.tryEnd && from <= scan.end ? scan.end : nullptr;
    }
    if (literal && f.literalFixed) {
        // Every start lies literalOffset bytes before an occurrence.
        for (;;) {
            if (scan.end - from < f.literalOffset)
                return nullptr;
            const unsigned char* q = ScanForLiteral(from + f.literalOffset, scan.end, f.literal);
            if (q == nullptr)
                return nullptr;
            const unsigned char* p = q - f.literalOffset;
            if ((p == scan.subject && scan.atLineStart) || f.start.table[*p])
                return p;
            if (f.start.count == 0)
                return nullptr;
            from = p + 1;
        }
    }
    // The literal or the set lies at least offset bytes after the start: the earliest occurrence
    // from there on is found once and searched again only when the starts have passed it.
    const int32_t offset = literal ? f.literalOffset : f.requiredOffset;
    const unsigned char* p = FindStartByte(scan, from);
    if (p == nullptr)
        return nullptr;
    if (scan.required == nullptr || scan.required < p + offset) {
        if (scan.end - p < offset)
            return nullptr;
        scan.required = literal ? ScanForLiteral(p + offset, scan.end, f.literal)
                                : ScanForSet(p + offset, scan.end, f.required);
        if (scan.required == nullptr)
            return nullptr;
    }
    return p;
}
