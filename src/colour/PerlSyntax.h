// The byte-level rules of the Perl colourer: the character-class and closing-delimiter tables,
// the string helpers on one line, the colourer's predicates and the splicing of one run into a
// line's three run arrays. Plain functions on bytes; no state.
#pragma once
#include "platform/Types.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Bits of s_charClass.
enum : uint8_t {
    CHC_LETTER = 0x01,              // a letter
    CHC_WORD = 0x02,                // a word character
    CHC_PATTERN_AFTER = 0x04,       // a slash after this character (blanks between) opens a pattern
    CHC_PATTERN_AFTER_WORD = 0x08,  // a slash after a lowercase word after this character does
    CHC_NO_QUOTE_OP = 0x10,         // an operator letter right after this is no quote-like operator
};

// Indexed by the unsigned byte value; every byte 0x80 and above is 0 in both tables.
extern const std::array<uint8_t, 256> s_charClass;
// The character that closes a quote-like operator opened by this one; 0: it cannot open one.
extern const std::array<char, 256> s_closingDelimiter;

inline uint8_t CharClass(char ch) { return s_charClass[static_cast<unsigned char>(ch)]; }

// String helpers: each returns a 0-based byte index or -1; a negative start counts as 0, and a
// start at or beyond the end finds nothing.
ptrdiff_t FindChar(std::string_view line, char ch, ptrdiff_t from);
ptrdiff_t FindText(std::string_view line, std::string_view text, ptrdiff_t from);   // case-sensitive
ptrdiff_t FindOneOf(std::string_view line, std::string_view set, ptrdiff_t from);
// Scans backwards from `from` (from the last byte when `from` is negative or beyond the end) and
// never examines index 0: a match only at index 0, or an empty line, gives -1.
ptrdiff_t ReverseFindChar(std::string_view line, char ch, ptrdiff_t from);

// A set of bytes for FindOneOf, built once where the same set is searched many times.
class CCharSet {
public:
    explicit CCharSet(std::string_view chars);
    bool Contains(char ch) const { return m_member[static_cast<unsigned char>(ch)]; }

private:
    std::array<bool, 256> m_member {};
};
ptrdiff_t FindOneOf(std::string_view line, const CCharSet& set, ptrdiff_t from);

// True when the bytes right before pos are an odd number of backslashes.
bool IsEscaped(std::string_view line, ptrdiff_t pos);
// Whether a slash at pos opens a pattern, judged from what stands before it on the line: start
// of line, an operator, or a lowercase word after which Perl expects a term (split, and, if ...).
bool CanStartPattern(std::string_view line, ptrdiff_t pos);
// Whether the '*' at pos names a glob (local *name, \*STDOUT) rather than multiplying: a name or
// '{' follows it at once, and it stands at the start of the line or after a blank or ( , = \ { ;.
bool IsGlobStar(std::string_view line, ptrdiff_t pos);
// The second half of IsGlobStar: whether a '*' at pos stands where a glob may (the start of the
// line, or after a blank or ( , = \ { ;), whatever follows it (*" is the glob of $").
bool IsGlobPosition(std::string_view line, ptrdiff_t pos);
// Whether the letter at pos starts a quote-like operator (q qq qx qw qr m s tr y); on success gives
// the closing delimiter and the index of the opening delimiter. Not one: a letter inside a word or
// after a sigil or a glob's star, a method or package name (->s, ::y), a file test (-s), a sub's
// name (&q, sub m), a hash key (s => 1), and a '#' after blanks (a comment).
bool ParseQuoteOperator(std::string_view line, ptrdiff_t pos, char& closing, ptrdiff_t& openPos);

// Splices the run (length, fore, back) into a line's runs at byte `start`: the runs it covers are
// cut back or removed, so the runs cover the line exactly again. The caller keeps start + length
// within the line; a start that no run contains changes nothing.
void InsertColorRun(uint32_t start, uint32_t length, COLORREF clrFore, COLORREF clrBack,
                    std::vector<uint32_t>& lengths, std::vector<COLORREF>& foregrounds,
                    std::vector<COLORREF>& backgrounds);
