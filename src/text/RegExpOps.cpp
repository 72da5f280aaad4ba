// The regular-expression operations on whole strings.
#include "text/RegExpOps.h"
#include "text/RegExp.h"
#include "text/StringOps.h"
#include <cstdint>
#include <vector>

namespace {

// Runs a compiled expression over a whole text, one search at a time, and reports spans as offset
// and length pairs. Each search hands the matcher only the text from the current position, so its
// offsets are relative to that position; find and replace shift them to the whole text, while the
// split uses them unshifted as piece lengths. The matcher would take the start of such a remainder
// for a line start, hence the flag for nonzero positions. Template replacement is the general
// replace loop with the template expander as its callback.
int MatchOptions(size_t pos)
{
    return pos > 0 ? RXO_NOT_LINE_START : 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

CMatchResult RegFindFrom(const std::string& strText, const CRegExp& re, int nStart)
{
    const size_t start = nStart < 0 ? 0 : size_t(nStart);
    if (start >= strText.size())
        return CMatchResult();
    CMatchResult match =
        re.Match(strText.c_str() + start, strText.size() - start, MatchOptions(start));
    if (start > 0 && match.GetCount() > 0)
        match.AdjustForEdit(-1, 0, static_cast<int>(start));
    return match;
}

CMatchResult RegSplit(const std::string& strText, const CRegExp& re)
{
    std::vector<uint32_t> pieces;
    pieces.reserve(32);
    size_t pos = 0;
    while (pos < strText.size()) {
        const CMatchResult match =
            re.Match(strText.c_str() + pos, strText.size() - pos, MatchOptions(pos));
        const MatchSpan whole = match.GetAt(0);
        if (match.GetCount() == 0 || whole.m_nLength == 0)
            break;
        pieces.push_back(static_cast<uint32_t>(pos));
        // The match start is relative to pos, so it is also the length of the piece before the
        // separator. Splitting "a,b" at a comma stores (0, 1), moves pos to 2 and ends with (2,
        // 1).
        pieces.push_back(static_cast<uint32_t>(whole.m_nStart));
        pos += size_t(whole.m_nStart) + size_t(whole.m_nLength);
    }
    pieces.push_back(static_cast<uint32_t>(pos));
    pieces.push_back(static_cast<uint32_t>(strText.size() - pos));
    return CMatchResult(pieces);
}

CMatchResult SplitAny(const std::string& strText, const std::string& strDelimiters)
{
    std::vector<uint32_t> tokens;
    size_t pos = 0;
    for (;;) {
        pos = strText.find_first_not_of(strDelimiters, pos);
        if (pos == std::string::npos)
            break;
        size_t end = strText.find_first_of(strDelimiters, pos);
        if (end == std::string::npos)
            end = strText.size();
        tokens.push_back(static_cast<uint32_t>(pos));
        tokens.push_back(static_cast<uint32_t>(end - pos));
        // end is a delimiter or the end of the text, so the next round skips the whole run:
        // ",a,,b" gives (1, 1) and (4, 1).
        pos = end;
    }
    return CMatchResult(tokens);
}

int RegReplaceAll(std::string& strText, const CRegExp& re, ReplaceFunc pFunc,
                  const void* pContext)
{
    size_t pos = 0;
    int count = 0;
    while (pFunc != nullptr && pos < strText.size()) {
        CMatchResult match =
            re.Match(strText.c_str() + pos, strText.size() - pos, MatchOptions(pos));
        if (match.GetCount() == 0)
            break;
        match.AdjustForEdit(-1, 0, static_cast<int>(pos));
        const MatchSpan whole = match.GetAt(0);
        // Must come before the edit: the spans index the text as it is now, with earlier
        // replacements already in it.
        const std::string replacement = pFunc(strText, match, pContext);
        ReplaceText(strText, replacement, whole.m_nStart, whole.m_nLength);
        ++count;
        // After an empty match the next character is passed over, so the loop always advances.
        pos = size_t(whole.m_nStart) + replacement.size() + (whole.m_nLength == 0 ? 1 : 0);
    }
    return count;
}

std::string ExpandTemplate(const std::string& strSubject, const CMatchResult& match,
                           const void* pTemplate)
{
    const char* t = static_cast<const char*>(pTemplate);
    std::string out;
    if (t == nullptr)
        return out;
    const int n = match.GetCount();
    while (*t != '\0') {
        if (t[0] != '$' || !IsDigit(t[1])) {
            out += *t++;
            continue;
        }
        int group = t[1] - '0';
        t += 2;
        // A second digit is taken only when two-digit groups exist: with 12 spans $11 is group 11,
        // with 10 it is group 1 followed by the character 1.
        if (n > 10 && IsDigit(*t))
            group = group * 10 + (*t++ - '0');
        if (group < n)
            out += match.GetText(group, strSubject);
    }
    return out;
}

int ReplaceWithTemplate(std::string& strText, const CRegExp& re, const std::string& strTemplate)
{
    return RegReplaceAll(strText, re, ExpandTemplate, strTemplate.c_str());
}
