// String edits, joining and splitting, integer parsing.
#include "text/StringOps.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Edits, joins and splits byte strings and parses integers. The offset edits bring offset and
// count into range first, so an offset past the end acts at the end instead of making std::string
// throw. Splitting produces views into the text, and the string version copies each view while the
// text still exists.
size_t ClampOffset(const std::string& strText, int nOffset)
{
    if (nOffset < 0)
        return 0;
    return std::min(size_t(nOffset), strText.size());
}

size_t ClampCount(const std::string& strText, size_t offset, int nCount)
{
    if (nCount < 0)
        return 0;
    // The offset must already be clamped, or the subtraction would wrap. Replacing 9 characters at
    // offset 2 of "abc" is cut to 1.
    return std::min(size_t(nCount), strText.size() - offset);
}

}  // namespace

void InsertText(std::string& strText, const std::string& strInserted, int nOffset)
{
    strText.insert(ClampOffset(strText, nOffset), strInserted);
}

void DeleteText(std::string& strText, int nOffset, int nCount)
{
    const size_t offset = ClampOffset(strText, nOffset);
    strText.erase(offset, ClampCount(strText, offset, nCount));
}

void ReplaceText(std::string& strText, const std::string& strReplacement, int nOffset, int nCount)
{
    const size_t offset = ClampOffset(strText, nOffset);
    strText.replace(offset, ClampCount(strText, offset, nCount), strReplacement);
}

bool ChopLast(std::string& strText)
{
    if (strText.empty())
        return false;
    strText.pop_back();
    return true;
}

std::string JoinStrings(const std::string& strSeparator, const std::vector<std::string>& array)
{
    std::string out;
    if (array.empty())
        return out;
    // The empty array has returned by now, so size() - 1 cannot wrap.
    size_t size = strSeparator.size() * (array.size() - 1);
    for (const std::string& s : array)
        size += s.size();
    out.reserve(size);
    for (size_t i = 0; i < array.size(); ++i) {
        if (i > 0)
            out += strSeparator;
        out += array[i];
    }
    return out;
}

std::vector<std::string_view> SplitViewsAtByte(std::string_view text, char chSeparator)
{
    std::vector<std::string_view> pieces;
    size_t pos = 0;
    for (size_t end; (end = text.find(chSeparator, pos)) != std::string_view::npos; pos = end + 1)
        pieces.push_back(text.substr(pos, end - pos));
    // Runs even when pos equals the length, which substr accepts, so "a,b," split at commas ends
    // with an empty piece.
    pieces.push_back(text.substr(pos));
    return pieces;
}

void SplitAtByte(const std::string& strText, char chSeparator, std::vector<std::string>& pieces)
{
    for (const std::string_view piece : SplitViewsAtByte(strText, chSeparator))
        pieces.emplace_back(piece);
}

bool ParseInteger(const std::string& strText, int nRadix, int& nValue)
{
    // Radix 0 also becomes 10, which keeps strtol from choosing the base by prefix: "010" gives
    // 10, not 8.
    const int base = nRadix == 8 || nRadix == 16 ? nRadix : 10;
    const char* begin = strText.c_str();
    char* end = nullptr;
    // strtol does not clear errno on success, so a leftover ERANGE would reject a good number.
    errno = 0;
    const long value = std::strtol(begin, &end, base);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    nValue = static_cast<int>(value);
    return true;
}
