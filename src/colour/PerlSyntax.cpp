// The byte-level rules of the Perl colourer: tables, string helpers, predicates, run splicing.
// The tables are built at compile time, so they exist before any document does.
#include "colour/PerlSyntax.h"
#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Starts from zeroed flags: the loop assigns the letter, digit and underscore entries, then the
// lines below OR bits into punctuation, so one byte can hold several roles. '%' ends up with both
// CHC_NO_QUOTE_OP and CHC_PATTERN_AFTER.
constexpr std::array<uint8_t, 256> BuildCharClass()
{
    std::array<uint8_t, 256> t {};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            t[c] = CHC_LETTER | CHC_WORD | CHC_NO_QUOTE_OP;
        else if ((c >= '0' && c <= '9') || c == '_')
            t[c] = CHC_WORD | CHC_NO_QUOTE_OP;
    }
    // '&' and '*' get no CHC_PATTERN_AFTER_WORD, so a slash after "&split" divides: the word there
    // is a sub's name, not the built-in.
    t['&'] |= CHC_PATTERN_AFTER;
    t['*'] |= CHC_PATTERN_AFTER;
    // Blanks need only the after-word bit, because CanStartPattern steps over them before it tests
    // CHC_PATTERN_AFTER.
    t[' '] |= CHC_PATTERN_AFTER_WORD;
    t['\t'] |= CHC_PATTERN_AFTER_WORD;
    for (char c : std::string_view("~!^([{-+=|;:<>,.?"))
        t[static_cast<unsigned char>(c)] |= CHC_PATTERN_AFTER | CHC_PATTERN_AFTER_WORD;
    t['$'] |= CHC_NO_QUOTE_OP;
    t['@'] |= CHC_NO_QUOTE_OP;
    t['%'] |= CHC_NO_QUOTE_OP | CHC_PATTERN_AFTER;
    return t;
}

constexpr std::array<char, 256> BuildClosingDelimiter()
{
    std::array<char, 256> t {};
    // Each of these closes itself. The closing brackets, letters, digits and blanks stay 0, which
    // is how ParseQuoteOperator turns down ordinary words.
    for (char c : std::string_view("~@#$%^&*-+=|!`'\":;,.?/\\"))
        t[static_cast<unsigned char>(c)] = c;
    t['('] = ')';
    t['['] = ']';
    t['{'] = '}';
    t['<'] = '>';
    return t;
}

ptrdiff_t ClampStart(ptrdiff_t from) { return from < 0 ? 0 : from; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// The lowercase words after which Perl expects a term, so that a slash after them opens a
// pattern: word operators, statement modifiers and the built-ins that take a pattern or a list.
// After any other word (a sub's name, a built-in without arguments like time) it divides.
constexpr std::string_view s_termWords[] = {
    "and", "cmp", "die", "elsif", "eq", "for", "foreach", "ge", "grep", "gt", "if", "join", "le", "lt",
    "map", "ne", "not", "or", "print", "printf", "push", "return", "say", "split", "unless", "unshift",
    "until", "warn", "when", "while", "x", "xor",
};

bool IsTermWord(std::string_view word)
{
    // The binary search relies on s_termWords being in ascending byte order; a word added out of
    // place can make lookups miss.
    return std::binary_search(std::begin(s_termWords), std::end(s_termWords), word);
}

} // namespace

// The extern declarations in the header give these const arrays external linkage; without them
// each would be local to this translation unit.
const std::array<uint8_t, 256> s_charClass = BuildCharClass();
const std::array<char, 256> s_closingDelimiter = BuildClosingDelimiter();

ptrdiff_t FindChar(std::string_view line, char ch, ptrdiff_t from)
{
    from = ClampStart(from);
    if (from >= static_cast<ptrdiff_t>(line.size()))
        return -1;
    const void* hit = std::memchr(line.data() + from, static_cast<unsigned char>(ch), line.size() - from);
    return hit ? static_cast<const char*>(hit) - line.data() : -1;
}

ptrdiff_t FindText(std::string_view line, std::string_view text, ptrdiff_t from)
{
    from = ClampStart(from);
    // Tested before the search so that even an empty text finds nothing at the line's end, where
    // find() would report a match.
    if (from >= static_cast<ptrdiff_t>(line.size()))
        return -1;
    size_t hit = line.find(text, static_cast<size_t>(from));
    return hit == std::string_view::npos ? -1 : static_cast<ptrdiff_t>(hit);
}

CCharSet::CCharSet(std::string_view chars)
{
    for (char c : chars)
        m_member[static_cast<unsigned char>(c)] = true;
}

ptrdiff_t FindOneOf(std::string_view line, const CCharSet& set, ptrdiff_t from)
{
    const ptrdiff_t len = static_cast<ptrdiff_t>(line.size());
    for (ptrdiff_t i = ClampStart(from); i < len; ++i)
        if (set.Contains(line[i]))
            return i;
    return -1;
}

ptrdiff_t FindOneOf(std::string_view line, std::string_view set, ptrdiff_t from)
{
    // Fills a 256-entry table on each call; repeated searches for one set should keep a CCharSet
    // and use the other overload.
    return FindOneOf(line, CCharSet(set), from);
}

ptrdiff_t ReverseFindChar(std::string_view line, char ch, ptrdiff_t from)
{
    const ptrdiff_t len = static_cast<ptrdiff_t>(line.size());
    if (len == 0)
        return -1;
    if (from < 0 || from >= len)
        from = len - 1;
    for (ptrdiff_t i = from; i > 0; --i)
        if (line[i] == ch)
            return i;
    return -1;
}

bool IsEscaped(std::string_view line, ptrdiff_t pos)
{
    if (pos > static_cast<ptrdiff_t>(line.size()))
        pos = static_cast<ptrdiff_t>(line.size());
    // Stops on the last byte that is not a backslash, or at -1, so pos - 1 - i is the length of
    // the backslash run. With three backslashes at 0 to 2 and pos 3, i ends at -1 and the count is
    // 3: escaped.
    ptrdiff_t i = pos - 1;
    while (i >= 0 && line[i] == '\\')
        --i;
    return ((pos - 1 - i) & 1) != 0;
}

bool CanStartPattern(std::string_view line, ptrdiff_t pos)
{
    if (pos > static_cast<ptrdiff_t>(line.size()))
        pos = static_cast<ptrdiff_t>(line.size());
    // For "x = split /,/" with pos 10, i skips the blank to the 't' at 8, then the word scan stops
    // at the blank at 3; that blank allows a word, and "split" is in the list, so the slash opens
    // a pattern.
    ptrdiff_t i = pos - 1;
    while (i >= 0 && IsBlank(line[i]))
        --i;
    if (i < 0)
        return true;
    if (CharClass(line[i]) & CHC_PATTERN_AFTER)
        return true;
    // A digit, capital, underscore, closing bracket or quote ends an operand, so the slash
    // divides.
    if (!IsLower(line[i]))
        return false;
    const ptrdiff_t wordEnd = i + 1;
    while (i >= 0 && IsLower(line[i]))
        --i;
    // Rejects a lowercase run that is only the tail of a longer name or follows a sigil, as in
    // "my_print" or "$split". A word at the start of the line has nothing before it to check.
    if (i >= 0 && !(CharClass(line[i]) & CHC_PATTERN_AFTER_WORD))
        return false;
    return IsTermWord(line.substr(static_cast<size_t>(i + 1), static_cast<size_t>(wordEnd - i - 1)));
}

bool IsGlobStar(std::string_view line, ptrdiff_t pos)
{
    if (pos < 0 || pos >= static_cast<ptrdiff_t>(line.size()) || line[pos] != '*')
        return false;
    if (pos + 1 >= static_cast<ptrdiff_t>(line.size()))
        return false;
    const char after = line[pos + 1];
    if (!(CharClass(after) & CHC_LETTER) && after != '_' && after != '{' && after != ':')
        return false;
    return IsGlobPosition(line, pos);
}

bool IsGlobPosition(std::string_view line, ptrdiff_t pos)
{
    if (pos < 0 || pos >= static_cast<ptrdiff_t>(line.size()))
        return false;
    if (pos == 0)
        return true;
    const char before = line[pos - 1];
    return IsBlank(before) || before == '(' || before == ',' || before == '=' || before == '\\' || before == '{' ||
           before == ';';
}

// Only 'q' and 't' get special treatment; any other letter is taken as a one-letter operator name,
// so the caller must pass only positions of operator letters. closing and openPos are written only
// on success.
bool ParseQuoteOperator(std::string_view line, ptrdiff_t pos, char& closing, ptrdiff_t& openPos)
{
    const ptrdiff_t len = static_cast<ptrdiff_t>(line.size());
    if (pos < 0 || pos >= len)
        return false;
    if (pos > 0 && (CharClass(line[pos - 1]) & CHC_NO_QUOTE_OP))
        return false;
    if (pos > 0) {
        // A method (->s), a package's name (Foo::y), a file test (-s $file), a sub (&q, sub m).
        const char before = line[pos - 1];
        // The second byte back separates a prefix from a doubled operator: "&m" is a sub call, but
        // in "&&m/x/" the 'm' can still start a pattern.
        if ((before == '>' && pos > 1 && line[pos - 2] == '-') || (before == ':' && pos > 1 && line[pos - 2] == ':') ||
            (before == '-' && (pos < 2 || line[pos - 2] != '-')) || (before == '&' && (pos < 2 || line[pos - 2] != '&')) ||
            IsGlobStar(line, pos - 1))
            return false;
        ptrdiff_t b = pos - 1;
        while (b >= 0 && IsBlank(line[b]))
            --b;
        // b < pos - 1 demands a blank after "sub", and the byte before it must not be a word
        // character, so "mysub m" does not count. In "sub y {", pos is 4 and b is 2, so 'y' is a
        // name.
        if (b >= 2 && b < pos - 1 && line.substr(static_cast<size_t>(b - 2), 3) == "sub" &&
            (b == 2 || !(CharClass(line[b - 3]) & CHC_WORD)))
            return false;
    }
    const char c = line[pos];
    const char n = pos + 1 < len ? line[pos + 1] : '\0';
    ptrdiff_t i = pos;
    // A two-letter name moves i past both letters, so the delimiter search begins after the whole
    // name.
    if (c == 'q' && (n == 'q' || n == 'x' || n == 'w' || n == 'r'))
        ++i;
    if (c == 't') {
        if (n != 'r')
            return false;
        ++i;
    }
    ++i;
    const ptrdiff_t afterName = i;
    while (i < len && IsBlank(line[i]))
        ++i;
    if (i >= len)
        return false;
    // A '#' after blanks starts a comment; "s => 1" is a hash key.
    if ((line[i] == '#' && i > afterName) || (line[i] == '=' && i + 1 < len && line[i + 1] == '>'))
        return false;
    // Also rejects longer words: in "split" the 's' is followed by 'p', whose entry is 0.
    const char close = s_closingDelimiter[static_cast<unsigned char>(line[i])];
    if (close == 0)
        return false;
    closing = close;
    openPos = i;
    return true;
}

// Splits the run containing start, inserts the new run, then trims what follows by the same
// length. One run of 10 with start 3 and length 4 becomes 3, 4, 7 and finally 3, 4, 3. Empty
// arrays or arrays of unequal size are left untouched.
void InsertColorRun(uint32_t start, uint32_t length, COLORREF clrFore, COLORREF clrBack,
                    std::vector<uint32_t>& lengths, std::vector<COLORREF>& foregrounds,
                    std::vector<COLORREF>& backgrounds)
{
    const size_t count = lengths.size();
    if (count == 0 || foregrounds.size() != count || backgrounds.size() != count)
        return;
    // Find run i with begin <= start < end. Positions are summed in 64 bits so that no sum of
    // 32-bit lengths wraps.
    size_t i = 0;
    uint64_t begin = 0;
    while (i < count && !(begin <= start && start < begin + lengths[i])) {
        begin += lengths[i];
        ++i;
    }
    if (i == count)
        return;
    const uint64_t end = begin + lengths[i];
    // Copied before the erase and inserts below, which shift or reallocate the elements.
    const COLORREF savedFore = foregrounds[i];
    const COLORREF savedBack = backgrounds[i];
    // Measured from start, not from the new run's end, so the total is too long by length until
    // the loop at the end takes it back.
    const uint32_t tail = static_cast<uint32_t>(end - start);

    size_t at;
    // The old run is removed here because shortening it would leave a run of length 0.
    if (start == begin) {
        lengths.erase(lengths.begin() + i);
        foregrounds.erase(foregrounds.begin() + i);
        backgrounds.erase(backgrounds.begin() + i);
        at = i;
    } else {
        lengths[i] = static_cast<uint32_t>(start - begin);
        at = i + 1;
    }
    lengths.insert(lengths.begin() + at, {length, tail});
    foregrounds.insert(foregrounds.begin() + at, {clrFore, savedFore});
    backgrounds.insert(backgrounds.begin() + at, {clrBack, savedBack});

    uint32_t remaining = length;
    size_t next = at + 1;
    // Takes length bytes from the runs after the new one, which may span several. Runs 5, 5 with
    // start 3 and length 4 become 3, 4, 2, 5; the 2 is erased, the 5 drops to 3, and the sum is 10
    // again. A run used up exactly is erased, not kept at 0.
    while (remaining > 0 && next < lengths.size()) {
        if (lengths[next] > remaining) {
            lengths[next] -= remaining;
            break;
        }
        remaining -= lengths[next];
        lengths.erase(lengths.begin() + next);
        foregrounds.erase(foregrounds.begin() + next);
        backgrounds.erase(backgrounds.begin() + next);
    }
}
