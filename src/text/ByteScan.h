// Searches over a byte range [p, end) for the first position that can begin something: a member of
// a small set of bytes, or a literal whose every position accepts one or two bytes. Both are
// prepared once (the engine keeps them in its compiled program). AVX-512 or SSE2 where the
// processor has them; no search reads a byte outside its range.
#pragma once
#include <cstddef>
#include <cstdint>

// A set of bytes prepared for ScanForSet.
struct ScanSet {
    unsigned char vectors[3][16];   // with at most three members, member i repeated 16 times
    int32_t count;                  // members
    unsigned char table[256];       // non-zero for each member
};

// Prepares the set of the bytes whose table entry is non-zero (the zero byte excluded).
void PrepareScanSet(ScanSet* out, const unsigned char* table);

// The first member of the set in [p, end), or null.
const unsigned char* ScanForSet(const unsigned char* p, const unsigned char* end,
                                const ScanSet& set);

// A literal prepared for ScanForLiteral: 1 to 32 positions, position i accepting low[i] or high[i]
// (the same byte where it accepts one), none of them the zero byte.
struct ScanLiteral {
    // The first and the last position filter 16 starts at once: x | bits == bytes holds for both
    // of their bytes (bits where they differ, bytes their union) and for few others. Each is
    // repeated 16 times.
    unsigned char firstBits[16];
    unsigned char firstBytes[16];
    unsigned char lastBits[16];
    unsigned char lastBytes[16];
    unsigned char low[32];
    unsigned char high[32];
    int32_t length;   // 0: no literal
};

// Prepares the literal of length positions (cut to 32).
void PrepareScanLiteral(ScanLiteral* out, const unsigned char* low, const unsigned char* high,
                        size_t length);

// The first position x in [p, end) where the whole literal lies before end, or null.
const unsigned char* ScanForLiteral(const unsigned char* p, const unsigned char* end,
                                    const ScanLiteral& literal);

// Whether the searches run 64 bytes at a time with AVX-512 where the processor has it (the
// default) rather than 16 at a time with SSE2. Tests turn it off to check both. Returns the
// previous setting.
bool SetScanAvx512(bool bUse);
