// The engine's start prefilter: facts derived once from a compiled program (the bytes a match can
// begin with, a literal or else a set of bytes every match contains, and where it lies) and the
// search for the next start worth an attempt. Exact: it passes over a start only where the attempt
// would fail short of the matcher's depth bound, so every result of RegExecute stays the same.
#pragma once
#include "text/ByteScan.h"
#include <cstddef>
#include <cstdint>

// Positions of the literal kept; a longer literal is cut to its first RX_LITERAL_MAX.
constexpr int RX_LITERAL_MAX = 32;

struct RegPrefilter {
    // Zero: every start is attempted (a program that can match the empty string anywhere, or one
    // whose analysis ran out of memory; tests clear it to compare against the plain matcher).
    unsigned char enabled;
    unsigned char tryEnd;         // the end of the subject (its zero) may start a match
    unsigned char wholeLiteral;   // the pattern is the literal and nothing else: a hit is the match
    unsigned char literalFixed;   // the literal begins exactly literalOffset bytes after the start
    int32_t literalOffset;        // bytes from a match's start to the literal: exact or at least
    ScanLiteral literal;          // a literal every match contains; length 0: none known
    ScanSet required;             // without a literal: a set every match holds a member of (count
    int32_t requiredOffset;       // 0: none known), at least this many bytes after its start
    ScanSet start;                // the bytes a match can begin with past the line start
};

// Derives the prefilter from the byte code (magic byte first, size bytes in all).
void RegBuildPrefilter(const unsigned char* code, size_t size, RegPrefilter* out);

// One subject's scan for starts.
struct RegStartScan {
    const RegPrefilter* filter;
    const unsigned char* subject;   // its first byte
    const unsigned char* end;       // its terminating zero
    bool atLineStart;               // ^ can match at subject
    const unsigned char* required;  // the last occurrence of the literal or set found, or null
};

// The first start at or after from (at most end) where a match can begin, or null when no match
// can begin there or later. filter->enabled is set.
const unsigned char* RegNextStart(RegStartScan& scan, const unsigned char* from);
