// CRegExp: compiling into a shared body, matching into spans, and the pattern preparations.
#include "text/RegExp.h"
#include "platform/AppException.h"
#include "text/RegExpEngine.h"
#include <cstdlib>
#include <cstring>
#include <new>

CRegExp::CRegExp(const char* pszPattern, int nOptions)
{
    if (pszPattern == nullptr)
        ThrowAppException(E_FAIL);
    // The string from FoldCasePattern is a temporary that lives until the end of this statement,
    // so its c_str() stays valid while RegCompile reads it.
    RegProgram* pProgram = nOptions != 0
        ? RegCompile(FoldCasePattern(pszPattern, nOptions).c_str())
        : RegCompile(pszPattern);
    if (pProgram == nullptr)
        ThrowAppException(E_INVALIDARG);
    // The body starts with one holder, this handle. With nothrow, a failed allocation gives null,
    // so the program can be freed before the exception leaves the constructor.
    m_pData = new (std::nothrow) CRegExpData{pProgram, {1}};
    if (m_pData == nullptr) {
        std::free(pProgram);
        ThrowAppException(E_FAIL);
    }
}

CRegExp::CRegExp(const std::string& strPattern, int nOptions)
    : CRegExp(strPattern.c_str(), nOptions)
{
}

CRegExp::CRegExp(const CRegExp& other) : m_pData(other.m_pData)
{
    // Relaxed order is enough, because the source handle keeps the body alive during the copy.
    if (m_pData != nullptr)
        m_pData->m_nRefs.fetch_add(1, std::memory_order_relaxed);
}

CRegExp& CRegExp::operator=(const CRegExp& other)
{
    if (m_pData != other.m_pData) {
        // The new body gains its holder before the old one loses one. Handles that already share a
        // body skip both steps, which also covers self-assignment.
        if (other.m_pData != nullptr)
            other.m_pData->m_nRefs.fetch_add(1, std::memory_order_relaxed);
        Release();
        m_pData = other.m_pData;
    }
    return *this;
}

CRegExp::~CRegExp()
{
    Release();
}

void CRegExp::Release()
{
    // fetch_sub returns the count before the subtraction: a result of 1 means this was the last
    // holder.
    if (m_pData != nullptr && m_pData->m_nRefs.fetch_sub(1, std::memory_order_acq_rel) - 1 < 1) {
        // RegCompile allocates the program with malloc, so it needs free, while the body came from
        // new.
        std::free(m_pData->m_pProgram);
        delete m_pData;
    }
    m_pData = nullptr;
}

CMatchResult CRegExp::Match(const char* pszSubject, int nOptions) const
{
    // A null subject goes on with length 0 and is rejected by the other overload, after its check
    // for a pattern.
    return Match(pszSubject, pszSubject != nullptr ? std::strlen(pszSubject) : 0, nOptions);
}

CMatchResult CRegExp::Match(const char* pszSubject, size_t nLength, int nOptions) const
{
    if (m_pData == nullptr || m_pData->m_pProgram == nullptr)
        ThrowAppException(E_FAIL);
    if (pszSubject == nullptr)
        ThrowAppException(E_INVALIDARG);
    RegProgram* prog = m_pData->m_pProgram;
    if (!RegExecute(prog, pszSubject, nLength, (nOptions & RXO_NOT_LINE_START) != 0))
        return CMatchResult();
    CMatchResult result(prog->groupCount);
    // The registers sit in the program shared by all copies of the handle, and the next match
    // overwrites them, so they are turned into offsets here. For b(c) on "abc", group 0 becomes
    // (1, 2) and group 1 becomes (2, 1).
    for (int i = 0; i < prog->groupCount; ++i) {
        const char* start = prog->groupStart[i];
        const char* end = prog->groupEnd[i];
        if (start != nullptr && end != nullptr) {
            result.SetAt(i, MatchSpan{static_cast<int32_t>(start - pszSubject),
                                      static_cast<int32_t>(end - start)});
        }
    }
    return result;
}

std::string QuoteRegExp(const std::string& strText)
{
    std::string out;
    out.reserve(strText.size() * 2 + 1);
    for (char c : strText) {
        // strchr also finds the terminating zero of its list, so a zero byte is excluded first.
        if (c != '\0' && std::strchr("\\.[]+*?^$-()|", c) != nullptr)
            out += '\\';
        out += c;
    }
    return out;
}

namespace {

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool HasCase(char c)
{
    // True for ASCII letters only: any other character is unchanged by both functions.
    return Upper(c) != Lower(c);
}

// One form of a character, with its backslash when it was escaped in the pattern.
void Put(std::string& out, bool escaped, char c)
{
    if (escaped)
        out += '\\';
    out += c;
}

}  // namespace

std::string FoldCasePattern(const std::string& strPattern, int nOptions)
{
    if (!(nOptions & RXO_IGNORECASE))
        return strPattern;
    const std::string& p = strPattern;
    const size_t len = p.size();
    std::string out;
    out.reserve(len * 2 + 16);
    bool inSet = false;
    for (size_t i = 0; i < len; ++i) {
        bool escaped = false;
        if (p[i] == '\\') {
            if (++i >= len)
                break;   // a trailing backslash is dropped
            escaped = true;
        }
        const char c = p[i];
        if (!inSet) {
            if (!HasCase(c)) {
                Put(out, escaped, c);
                if (!escaped && c == '[')
                    inSet = true;
            } else {
                // A set is a single atom, so a following repetition still applies to this letter
                // alone: ab* becomes [Aa][Bb]*.
                out += '[';
                Put(out, escaped, Upper(c));
                Put(out, escaped, Lower(c));
                out += ']';
            }
        } else if (i + 3 < len && p[i + 1] == '-') {
            size_t last = i + 2;
            const bool lastEscaped = p[last] == '\\';
            if (lastEscaped)
                ++last;
            const char e = p[last];
            // Only ends of the same case are doubled: a-f becomes A-Fa-f. A mixed range such as
            // A-z is copied as it stands, since splitting it would lose the characters between Z
            // and a.
            if (HasCase(c) && HasCase(e) && (Upper(c) == c) == (Upper(e) == e)) {
                Put(out, escaped, Upper(c));
                out += '-';
                Put(out, lastEscaped, Upper(e));
                Put(out, escaped, Lower(c));
                out += '-';
                Put(out, lastEscaped, Lower(e));
            } else {
                Put(out, escaped, c);
                out += '-';
                Put(out, lastEscaped, e);
            }
            i = last;
        } else if (!HasCase(c)) {
            Put(out, escaped, c);
            if (!escaped && c == ']')
                inSet = false;
        } else {
            // Inside a set both forms are simply members, without new brackets: [ab] becomes
            // [AaBb].
            Put(out, escaped, Upper(c));
            Put(out, escaped, Lower(c));
        }
    }
    return out;
}
