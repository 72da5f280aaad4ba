// CRegExp: a shared handle on one compiled pattern of the engine, with the two pattern
// preparations (quoting a literal text, folding case). Bad patterns and misuse are reported
// through CAppException only; the handle never changes the pattern it holds.
#pragma once
#include "text/MatchResult.h"
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct RegProgram;

// Options; bits may be combined.
constexpr int RXO_IGNORECASE = 1;        // construction: the pattern goes through FoldCasePattern
constexpr int RXO_NOT_LINE_START = 256;  // Match: the subject does not begin a line, ^ cannot match

// The shared body of CRegExp handles.
struct CRegExpData {
    RegProgram* m_pProgram;         // owned; null when the pattern did not compile
    std::atomic<int32_t> m_nRefs;   // holders of this body
};

class CRegExp {
public:
    CRegExp() = default;   // no pattern: Match throws E_FAIL
    // Compiles the pattern. Null pattern: CAppException(E_FAIL); a pattern that does not
    // compile: CAppException(E_INVALIDARG).
    explicit CRegExp(const char* pszPattern, int nOptions = 0);
    explicit CRegExp(const std::string& strPattern, int nOptions = 0);
    CRegExp(const CRegExp& other);
    CRegExp& operator=(const CRegExp& other);
    ~CRegExp();

    // Matches a zero-terminated subject: the spans of the whole match and of every group of the
    // pattern ((-1, 0) for a group that took no part), or the empty result when there is no
    // match. No pattern: CAppException(E_FAIL); null subject: CAppException(E_INVALIDARG).
    CMatchResult Match(const char* pszSubject, int nOptions = 0) const;
    // Match on a subject whose length is known: pszSubject[nLength] is zero (as in the text of a
    // std::string). The subject still ends at its first zero byte.
    CMatchResult Match(const char* pszSubject, size_t nLength, int nOptions) const;

private:
    void Release();

    CRegExpData* m_pData = nullptr;
};

// The text with a backslash before each of \ . [ ] + * ? ^ $ - ( ) |; compiled, it matches
// exactly the text.
std::string QuoteRegExp(const std::string& strText);

// With RXO_IGNORECASE, the pattern rewritten so that every letter matches in either case (a
// becomes [Aa], a-z inside a set A-Za-z); otherwise the pattern unchanged. Letters are ASCII.
std::string FoldCasePattern(const std::string& strPattern, int nOptions);
