// The regular-expression engine: a pattern compiles into a compact byte code of linked nodes, and a
// recursive backtracking interpreter walks it over one zero-terminated byte string (one line).
// Case-sensitive and line-agnostic; everything else reaches it through CRegExp only.
#pragma once
#include "text/RegExpPrefilter.h"
#include <cstddef>
#include <cstdint>

// Group registers: entry 0 is the whole match, entries 1 to 99 the groups.
constexpr int RX_GROUPS = 100;

// Byte code. Byte 0 is RX_MAGIC; from byte 1 on follow nodes: an opcode byte, a 16-bit next offset
// (high byte first, 0 = no next node, counted backwards for RX_BACK), then the operand if any.
constexpr unsigned char RX_MAGIC = 156;

enum : unsigned char {
    RX_END = 0,       // end of the program: success
    RX_BOL = 1,       // the position the caller declared as the start of a line
    RX_EOL = 2,       // the end of the subject (its terminating zero)
    RX_ANY = 3,       // any one character
    RX_ANYOF = 4,     // operand: zero-terminated set; one character in it
    RX_ANYBUT = 5,    // operand: zero-terminated set; one character not in it (and not the zero)
    RX_BRANCH = 6,    // operand: one alternative; next leads to the next alternative or onward
    RX_BACK = 7,      // matches nothing; its next link points backwards (closes a loop)
    RX_EXACTLY = 8,   // operand: zero-terminated literal
    RX_NOTHING = 9,   // the empty string
    RX_STAR = 10,     // operand: one single-character node, zero or more times, greedy
    RX_PLUS = 11,     // operand: one single-character node, one or more times, greedy
    RX_OPEN = 28,     // RX_OPEN + n (29..127): start of group n
    RX_CLOSE = 156,   // RX_CLOSE + n (157..255): end of group n
};

// A node's operand.
inline const unsigned char* RegOperand(const unsigned char* node)
{
    return node + 3;
}

// The node a node's next link leads to, or null when it has none.
inline const unsigned char* RegNext(const unsigned char* node)
{
    const unsigned offset = (unsigned(node[1]) << 8) | node[2];
    if (offset == 0)
        return nullptr;
    return node[0] == RX_BACK ? node - offset : node + offset;
}

// Parse flags of a piece, combined upwards while compiling.
constexpr int RXF_WIDTH = 1;            // never matches the empty string
constexpr int RXF_SIMPLE = 2;           // a single node matching exactly one character
constexpr int RXF_LEADING_REPEAT = 4;   // begins with a * or ? repetition

// The byte code, magic byte included, must stay below this size.
constexpr int RX_MAX_CODE = 32767;

// Most nested matcher calls on one path (choice points, group markers, repetition steps). A match
// that would need more is abandoned and reported as no match, so no subject can exhaust the stack.
constexpr int RX_MAX_DEPTH = 10000;

// One compiled pattern in one heap block (allocated with malloc, released with free). Immutable
// after RegCompile except for the group registers, which every RegExecute rewrites (and
// prefilter.enabled, which tests clear to compare with every start attempted).
struct RegProgram {
    const char* groupStart[RX_GROUPS];   // into the last subject; null where the group took no part
    const char* groupEnd[RX_GROUPS];     // one past the group's last character
    int32_t groupCount;                  // groups of the pattern + 1 (group 0)
    unsigned char firstChar;             // every match starts with it; 0 = unknown
    unsigned char anchored;              // non-zero: every match starts at the subject's start
    const unsigned char* mustText;       // into code: a literal every match contains, or null
    int32_t mustLength;                  // length of mustText
    RegPrefilter prefilter;              // which starts RegExecute attempts
    unsigned char code[];                // the byte code; the block extends to its counted size
};

// Compiles a zero-terminated pattern. Null when the pattern is rejected or memory runs out.
RegProgram* RegCompile(const char* pattern);

// Matches a zero-terminated subject: 1 on a match (registers set), 0 otherwise. With
// notAtLineStart the subject does not begin a line, so ^ cannot match.
int RegExecute(RegProgram* program, const char* subject, bool notAtLineStart);

// RegExecute on a subject whose length is known: subject[length] is zero. The subject still ends
// at its first zero byte.
int RegExecute(RegProgram* program, const char* subject, size_t length, bool notAtLineStart);

// The engine's error hook: called with a short text naming the condition; does nothing.
void RegError(const char* condition);
