// The variables of a line: every byte gets a kind from its category (code, interpolating, or
// neither), code is searched for sigils, and each interpolating stretch is read as Perl reads a
// double-quoted string.
#include "colour/VariableNames.h"
#include "colour/PerlSyntax.h"
#include <algorithm>
#include <cstdint>

namespace {

enum Kind : uint8_t { kNothing, kCode, kInterpolating };

Kind KindOf(ColorCategory category)
{
    switch (category) {
    case ccText:
    case ccKeyword:
        return kCode;
    case ccDoubleQuoted:
    case ccCommand:
    case ccMatch:
    case ccSubstitute:
        return kInterpolating;
    default:
        return kNothing;
    }
}

// Whether a token of an interpolating category has the single quote as its delimiter (m'..',
// qr'..', s'..'..', qx'..'), which turns interpolation off.
bool HasQuoteDelimiter(std::string_view token)
{
    size_t i = 0;
    if (token.substr(0, 2) == "qr" || token.substr(0, 2) == "qx")
        i = 2;
    else if (!token.empty() && (token[0] == 'm' || token[0] == 's'))
        i = 1;
    else
        return false;
    while (i < token.size() && (token[i] == ' ' || token[i] == '\t'))
        ++i;
    return i < token.size() && token[i] == '\'';
}

bool IsNameStart(char c) { return (CharClass(c) & CHC_LETTER) || c == '_'; }
bool IsSigil(char c) { return c == '$' || c == '@' || c == '%'; }

// One past the name that starts at p: word characters and "::" package separators.
size_t NameEnd(std::string_view s, size_t p)
{
    while (p < s.size()) {
        if (CharClass(s[p]) & CHC_WORD)
            ++p;
        else if (s[p] == ':' && p + 1 < s.size() && s[p + 1] == ':')
            p += 2;
        else
            break;
    }
    return p;
}

// One past a simple subscript at p ("[...]" or "{...}", an arrow before it allowed) whose
// inside holds only the bytes a name's subscript is listed with; p when there is none.
size_t SubscriptEnd(std::string_view s, size_t p, char chOpen, char chClose, std::string_view extra)
{
    size_t i = p;
    if (s.substr(i, 2) == "->")
        i += 2;
    if (i >= s.size() || s[i] != chOpen)
        return p;
    for (++i; i < s.size(); ++i) {
        const char c = s[i];
        if (c == chClose)
            return i + 1;
        if (!(CharClass(c) & CHC_WORD) && c != ' ' && c != '-' && c != '$' && extra.find(c) == std::string_view::npos)
            return p;
    }
    return p;
}

void Add(std::string name, std::vector<std::string>& names)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(std::move(name));
}

// The sigil at s[p] and what follows it: a name with its simple subscripts, or a name in
// braces (${x}); anything else names nothing.
void TakeVariable(std::string_view s, size_t p, std::vector<std::string>& names)
{
    if (p + 1 >= s.size())
        return;
    if (IsNameStart(s[p + 1])) {
        size_t e = NameEnd(s, p + 1);
        e = SubscriptEnd(s, e, '[', ']', "+");
        e = SubscriptEnd(s, e, '{', '}', "'\"");
        Add(std::string(s.substr(p, e - p)), names);
        return;
    }
    if (s[p + 1] != '{')
        return;
    size_t i = p + 2;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i >= s.size() || !IsNameStart(s[i]))
        return;
    const size_t nameStart = i;
    i = NameEnd(s, i);
    const size_t nameEnd = i;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i < s.size() && s[i] == '}')
        Add(std::string(1, s[p]) + std::string(s.substr(nameStart, nameEnd - nameStart)), names);
}

// The index of the '}' that closes the '{' at p, or the end of s when it does not close.
size_t ClosingBrace(std::string_view s, size_t p)
{
    int depth = 0;
    for (size_t i = p; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '{')
            ++depth;
        else if (s[i] == '}' && --depth == 0)
            return i;
    }
    return s.size();
}

// Code inside an interpolating string (${\ ...}, @{[ ... ]}): its sigils, skipping the
// single-quoted strings it may hold.
void ScanEmbeddedCode(std::string_view s, size_t from, std::vector<std::string>& names)
{
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i] == '\'') {
            size_t j = i + 1;
            while (j < s.size() && (s[j] != '\'' || IsEscaped(s, static_cast<ptrdiff_t>(j))))
                ++j;
            i = j;
        } else if (IsSigil(s[i])) {
            TakeVariable(s, i, names);
        }
    }
}

// An interpolating stretch s, as Perl interpolates a double-quoted string: $ and @ before a name
// or a brace; % never; a backslash escapes the byte after it.
void ScanInterpolated(std::string_view s, std::vector<std::string>& names)
{
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if ((c != '$' && c != '@') || i + 1 >= s.size())
            continue;
        if (IsNameStart(s[i + 1])) {
            TakeVariable(s, i, names);
        } else if (s[i + 1] == '{') {
            const size_t nBefore = names.size();
            TakeVariable(s, i, names);
            if (names.size() == nBefore) {
                const size_t close = ClosingBrace(s, i + 1);
                ScanEmbeddedCode(s.substr(0, close), i + 2, names);
                i = close;
            }
        }
    }
}

} // namespace

void AddVariableNames(std::string_view line, const CLineRuns& runs, int nRunLine, std::vector<std::string>& names)
{
    std::vector<uint8_t> kinds(line.size(), kNothing);
    size_t at = 0;
    for (size_t k = 0; k < runs.GetRunCount(nRunLine) && at < line.size(); ++k) {
        const size_t end = std::min(line.size(), at + runs.GetRunLength(nRunLine, k));
        Kind kind = KindOf(runs.GetRunCategory(nRunLine, k));
        if (kind == kInterpolating && HasQuoteDelimiter(line.substr(at, end - at)))
            kind = kNothing;
        std::fill(kinds.begin() + static_cast<ptrdiff_t>(at), kinds.begin() + static_cast<ptrdiff_t>(end), kind);
        at = end;
    }
    for (size_t i = 0; i < line.size();) {
        if (kinds[i] == kInterpolating) {
            size_t e = i;
            while (e < line.size() && kinds[e] == kInterpolating)
                ++e;
            ScanInterpolated(line.substr(i, e - i), names);
            i = e;
            continue;
        }
        // A subscript of code may reach into a quoted key ($h{'key'}), so it is read on the line.
        if (kinds[i] == kCode && IsSigil(line[i]))
            TakeVariable(line, i, names);
        ++i;
    }
}
