// The byte searches: 64 positions at a time with AVX-512 where the processor has it (masked
// loads, so the last block reads nothing past the end); else 16 at a time with SSE2, the last
// partial block loaded so that it ends at the range's end or, in a range shorter than a block,
// copied into a zeroed buffer; a plain loop on processors without SSE2.
#include "text/ByteScan.h"
#include <atomic>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define PS_AVX512 1
#endif

namespace {

bool LiteralAt(const unsigned char* x, const ScanLiteral& literal)
{
    for (int32_t i = 0; i < literal.length; ++i) {
        if (x[i] != literal.low[i] && x[i] != literal.high[i])
            return false;
    }
    return true;
}

const unsigned char* ScanTable(const unsigned char* p, const unsigned char* end,
                               const unsigned char* table)
{
    for (; end - p >= 4; p += 4) {
        if (table[p[0]] | table[p[1]] | table[p[2]] | table[p[3]]) {
            if (table[p[0]])
                return p;
            if (table[p[1]])
                return p + 1;
            return table[p[2]] ? p + 2 : p + 3;
        }
    }
    for (; p < end; ++p) {
        if (table[*p])
            return p;
    }
    return nullptr;
}

#if defined(__SSE2__)

constexpr size_t kBlock = 16;

__m128i Load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

unsigned Mask(__m128i v)
{
    return unsigned(_mm_movemask_epi8(v));
}

// Copies of the two blocks at x and x + span with the bytes from end on read as zero.
void LoadShort(const unsigned char* x, const unsigned char* end, size_t span, __m128i* first,
               __m128i* second)
{
    unsigned char buffer[kBlock + 48] = {};
    std::memcpy(buffer, x, size_t(end - x));
    *first = Load(buffer);
    *second = Load(buffer + span);
}

// Runs candidates(a, b) over every start x in [p, end) with x + span < end; given the blocks at
// x and x + span it returns a bit for each of the 16 starts from x that may qualify. accept(x)
// decides on each such start in order; returns the first accepted, or null.
template <typename Candidates, typename Accept>
const unsigned char* ScanBlocks(const unsigned char* p, const unsigned char* end, size_t span,
                                Candidates candidates, Accept accept)
{
    const size_t need = kBlock + span;
    if (size_t(end - p) <= span)
        return nullptr;
    const unsigned char* const limit = end - span;   // starts lie below it
    const unsigned char* x = p;
    for (; size_t(end - x) >= need; x += kBlock) {
        for (unsigned bits = candidates(Load(x), Load(x + span)); bits != 0; bits &= bits - 1) {
            const unsigned char* at = x + __builtin_ctz(bits);
            if (accept(at))
                return at;
        }
    }
    if (x >= limit)
        return nullptr;
    const unsigned char* base;
    unsigned bits;
    if (size_t(end - p) >= need) {
        // A block that ends at end; its starts before x were looked at already.
        base = end - need;
        bits = candidates(Load(base), Load(base + span)) & (0xFFFFu << (x - base));
    } else {
        __m128i first, second;
        LoadShort(x, end, span, &first, &second);
        base = x;
        bits = candidates(first, second) & ((1u << (limit - x)) - 1);
    }
    for (bits &= 0xFFFFu; bits != 0; bits &= bits - 1) {
        const unsigned char* at = base + __builtin_ctz(bits);
        if (accept(at))
            return at;
    }
    return nullptr;
}

#endif

#if defined(PS_AVX512)

bool HasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

// Set before main; until then (in another file's static initialisers) the SSE2 searches serve.
std::atomic<bool> g_bAvx512{HasAvx512()};

constexpr size_t kWide = 64;

// The starts of a block of 64 at x that lie below limit.
__attribute__((target("avx512f,avx512bw"))) __mmask64 WideStarts(const unsigned char* x,
                                                                 const unsigned char* limit)
{
    const size_t n = size_t(limit - x);
    return n >= kWide ? ~__mmask64(0) : (__mmask64(1) << n) - 1;
}

__attribute__((target("avx512f,avx512bw"))) const unsigned char*
WideSetScan(const unsigned char* p, const unsigned char* end, const ScanSet& set)
{
    const __m512i a = _mm512_set1_epi8(char(set.vectors[0][0]));
    const __m512i b = _mm512_set1_epi8(char(set.vectors[1][0]));
    const __m512i c = _mm512_set1_epi8(char(set.vectors[2][0]));
    for (const unsigned char* x = p; x < end; x += kWide) {
        const __mmask64 starts = WideStarts(x, end);
        const __m512i v = _mm512_maskz_loadu_epi8(starts, x);
        const __mmask64 hits = _mm512_mask_cmpeq_epi8_mask(starts, v, a) |
                               _mm512_mask_cmpeq_epi8_mask(starts, v, b) |
                               _mm512_mask_cmpeq_epi8_mask(starts, v, c);
        if (hits != 0)
            return x + __builtin_ctzll(hits);
    }
    return nullptr;
}

__attribute__((target("avx512f,avx512bw"))) const unsigned char*
WideLiteralScan(const unsigned char* p, const unsigned char* end, const ScanLiteral& literal)
{
    const size_t last = size_t(literal.length) - 1;
    const __m512i firstBits = _mm512_set1_epi8(char(literal.firstBits[0]));
    const __m512i firstBytes = _mm512_set1_epi8(char(literal.firstBytes[0]));
    const __m512i lastBits = _mm512_set1_epi8(char(literal.lastBits[0]));
    const __m512i lastBytes = _mm512_set1_epi8(char(literal.lastBytes[0]));
    const unsigned char* const limit = end - last;   // starts lie below it
    for (const unsigned char* x = p; x < limit; x += kWide) {
        const __mmask64 starts = WideStarts(x, limit);
        const __m512i atFirst = _mm512_maskz_loadu_epi8(starts, x);
        const __m512i atLast = _mm512_maskz_loadu_epi8(starts, x + last);
        __mmask64 hits =
            _mm512_mask_cmpeq_epi8_mask(starts, _mm512_or_si512(atFirst, firstBits), firstBytes) &
            _mm512_cmpeq_epi8_mask(_mm512_or_si512(atLast, lastBits), lastBytes);
        for (; hits != 0; hits &= hits - 1) {
            const unsigned char* at = x + __builtin_ctzll(hits);
            if (LiteralAt(at, literal))
                return at;
        }
    }
    return nullptr;
}

#endif

}  // namespace

void PrepareScanSet(ScanSet* out, const unsigned char* table)
{
    std::memset(out, 0, sizeof *out);
    for (int c = 1; c < 256; ++c) {
        if (!table[c])
            continue;
        out->table[c] = 1;
        if (out->count < 3)
            std::memset(out->vectors[out->count], c, sizeof out->vectors[0]);
        ++out->count;
    }
    if (out->count == 2)   // a set of two compares like one of three with a member twice
        std::memcpy(out->vectors[2], out->vectors[1], sizeof out->vectors[0]);
}

const unsigned char* ScanForSet(const unsigned char* p, const unsigned char* end,
                                const ScanSet& set)
{
    if (p >= end || set.count == 0)
        return nullptr;
    if (set.count == 1)
        return static_cast<const unsigned char*>(
            std::memchr(p, set.vectors[0][0], size_t(end - p)));
#if defined(PS_AVX512)
    if (set.count <= 3 && g_bAvx512.load(std::memory_order_relaxed))
        return WideSetScan(p, end, set);
#endif
#if defined(__SSE2__)
    if (set.count <= 3) {
        const __m128i a = Load(set.vectors[0]), b = Load(set.vectors[1]), c = Load(set.vectors[2]);
        return ScanBlocks(p, end, 0, [&](__m128i v, __m128i) {
            return Mask(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)),
                                     _mm_cmpeq_epi8(v, c)));
        }, [](const unsigned char*) { return true; });
    }
#endif
    return ScanTable(p, end, set.table);
}

void PrepareScanLiteral(ScanLiteral* out, const unsigned char* low, const unsigned char* high,
                        size_t length)
{
    std::memset(out, 0, sizeof *out);
    if (length == 0)
        return;
    if (length > sizeof out->low)
        length = sizeof out->low;
    std::memcpy(out->low, low, length);
    std::memcpy(out->high, high, length);
    out->length = int32_t(length);
    const size_t last = length - 1;
    std::memset(out->firstBits, low[0] ^ high[0], sizeof out->firstBits);
    std::memset(out->firstBytes, low[0] | high[0], sizeof out->firstBytes);
    std::memset(out->lastBits, low[last] ^ high[last], sizeof out->lastBits);
    std::memset(out->lastBytes, low[last] | high[last], sizeof out->lastBytes);
}

const unsigned char* ScanForLiteral(const unsigned char* p, const unsigned char* end,
                                    const ScanLiteral& literal)
{
    const size_t length = size_t(literal.length);
    if (length == 0 || end - p < literal.length)
        return nullptr;
#if defined(PS_AVX512)
    if (g_bAvx512.load(std::memory_order_relaxed))
        return WideLiteralScan(p, end, literal);
#endif
#if defined(__SSE2__)
    const size_t last = length - 1;
    const __m128i firstBits = Load(literal.firstBits), firstBytes = Load(literal.firstBytes);
    const __m128i lastBits = Load(literal.lastBits), lastBytes = Load(literal.lastBytes);
    return ScanBlocks(p, end, last, [&](__m128i atFirst, __m128i atLast) {
        const __m128i first = _mm_cmpeq_epi8(_mm_or_si128(atFirst, firstBits), firstBytes);
        const __m128i final = _mm_cmpeq_epi8(_mm_or_si128(atLast, lastBits), lastBytes);
        return Mask(_mm_and_si128(first, final));
    }, [&](const unsigned char* x) { return LiteralAt(x, literal); });
#else
    for (const unsigned char* x = p; size_t(end - x) >= length; ++x) {
        if (LiteralAt(x, literal))
            return x;
    }
    return nullptr;
#endif
}

bool SetScanAvx512(bool bUse)
{
#if defined(PS_AVX512)
    return g_bAvx512.exchange(bUse && HasAvx512());
#else
    (void)bUse;
    return false;
#endif
}
