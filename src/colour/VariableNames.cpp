// The variables of a line and where they stand: every byte gets a kind from its category (code,
// interpolating, or neither), code is searched for sigils, and each interpolating stretch is read
// as Perl reads a double-quoted string.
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

// The variables found so far. The scanners below read s, the line or an interpolating stretch of
// it that begins at byte nBase of the line, and record where each variable stands in the line.
using Spans = std::vector<CVariableSpan>;

void Add(std::string name, size_t nBase, size_t nStart, size_t nEnd, Spans& spans)
{
    spans.push_back({std::move(name), nBase + nStart, nBase + nEnd});
}

// The sigil at s[p] and what follows it: a name with its simple subscripts, or a name in
// braces (${x}); anything else names nothing. Whether it named one.
bool TakeVariable(std::string_view s, size_t nBase, size_t p, Spans& spans)
{
    if (p + 1 >= s.size())
        return false;
    if (IsNameStart(s[p + 1])) {
        size_t e = NameEnd(s, p + 1);
        e = SubscriptEnd(s, e, '[', ']', "+");
        e = SubscriptEnd(s, e, '{', '}', "'\"");
        Add(std::string(s.substr(p, e - p)), nBase, p, e, spans);
        return true;
    }
    if (s[p + 1] != '{')
        return false;
    size_t i = p + 2;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i >= s.size() || !IsNameStart(s[i]))
        return false;
    const size_t nameStart = i;
    i = NameEnd(s, i);
    const size_t nameEnd = i;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i >= s.size() || s[i] != '}')
        return false;
    Add(std::string(1, s[p]) + std::string(s.substr(nameStart, nameEnd - nameStart)), nBase, p, i + 1, spans);
    return true;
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
void ScanEmbeddedCode(std::string_view s, size_t nBase, size_t from, Spans& spans)
{
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i] == '\'') {
            size_t j = i + 1;
            while (j < s.size() && (s[j] != '\'' || IsEscaped(s, static_cast<ptrdiff_t>(j))))
                ++j;
            i = j;
        } else if (IsSigil(s[i])) {
            TakeVariable(s, nBase, i, spans);
        }
    }
}

// An interpolating stretch s, as Perl interpolates a double-quoted string: $ and @ before a name
// or a brace; % never; a backslash escapes the byte after it.
void ScanInterpolated(std::string_view s, size_t nBase, Spans& spans)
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
            TakeVariable(s, nBase, i, spans);
        } else if (s[i + 1] == '{' && !TakeVariable(s, nBase, i, spans)) {
            const size_t close = ClosingBrace(s, i + 1);
            ScanEmbeddedCode(s.substr(0, close), nBase, i + 2, spans);
            i = close;
        }
    }
}

} // namespace

std::vector<CVariableSpan> FindVariables(std::string_view line, const CLineRuns& runs, int nRunLine)
{
    Spans spans;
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
            ScanInterpolated(line.substr(i, e - i), i, spans);
            i = e;
            continue;
        }
        // A subscript of code may reach into a quoted key ($h{'key'}), so it is read on the line.
        if (kinds[i] == kCode && IsSigil(line[i]))
            TakeVariable(line, 0, i, spans);
        ++i;
    }
    return spans;
}

void AddVariableNames(std::string_view line, const CLineRuns& runs, int nRunLine, std::vector<std::string>& names)
{
    for (CVariableSpan& span : FindVariables(line, runs, nRunLine))
        if (std::find(names.begin(), names.end(), span.strName) == names.end())
            names.push_back(std::move(span.strName));
}

bool FindVariableAt(std::string_view line, const CLineRuns& runs, int nRunLine, int nCol, CVariableSpan& out)
{
    bool bFound = false;
    for (CVariableSpan& span : FindVariables(line, runs, nRunLine)) {
        const bool bCovers = nCol >= 0 && size_t(nCol) >= span.nStart && size_t(nCol) < span.nEnd;
        if (bCovers && (!bFound || span.nEnd - span.nStart < out.nEnd - out.nStart)) {
            out = std::move(span);
            bFound = true;
        }
    }
    return bFound;
}
