// CMatchResult: a cheap-to-copy array of (start, length) spans that reports a match, the pieces of
// a split or the tokens of a tokenizer. Copies share one body; a write to a shared body first
// copies its spans, so no holder ever sees another holder's change.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// A span in characters (bytes) of some text. Unset: start -1, length 0.
struct MatchSpan {
    int32_t m_nStart = -1;
    int32_t m_nLength = 0;
    bool operator==(const MatchSpan& o) const
    {
        return m_nStart == o.m_nStart && m_nLength == o.m_nLength;
    }
    bool operator!=(const MatchSpan& o) const { return !(*this == o); }
};

// The shared body: the count and the spans live in one heap block.
struct CMatchResultData {
    std::atomic<int32_t> m_nRefs;   // holders of this body
    int32_t m_nCount;               // number of spans, > 0
    MatchSpan* m_pSpans;            // m_nCount spans, right behind this struct in the same block
};

class CMatchResult {
public:
    CMatchResult() = default;   // the empty result, count 0
    // n unset spans; n <= 0 gives the empty result.
    explicit CMatchResult(int nCount);
    // Span i = (values[2i], values[2i+1]); an odd last value is ignored.
    explicit CMatchResult(const std::vector<uint32_t>& values);
    CMatchResult(const CMatchResult& other);
    // Inline, so that handing a result back through a call costs no call of its own.
    CMatchResult(CMatchResult&& other) noexcept : m_pData(other.m_pData)
    {
        other.m_pData = nullptr;
    }
    CMatchResult& operator=(const CMatchResult& other);
    CMatchResult& operator=(CMatchResult&& other) noexcept;
    ~CMatchResult()
    {
        if (m_pData != nullptr)
            Release(m_pData);
    }

    int GetCount() const { return m_pData ? m_pData->m_nCount : 0; }
    // Span i, or an unset span when i is outside 0..count-1.
    MatchSpan GetAt(int i) const;
    // Stores span i (after copying a shared body); i outside 0..count-1 changes nothing.
    void SetAt(int i, const MatchSpan& span);
    // Moves every set span for an edit that replaced nRemoved characters at nPos by nInserted
    // characters; (-1, 0, n) shifts every set span by n. Returns the count, or
    // nRemoved - nInserted for the empty result.
    int AdjustForEdit(int nPos, int nRemoved, int nInserted);
    // The text of span i in source, clamped to its end; empty for an unset span.
    std::string GetText(int i, const std::string& strSource) const;
    // Appends GetText of every span, in order.
    void AppendTexts(const std::string& strSource, std::vector<std::string>& array) const;

private:
    static CMatchResultData* NewBody(int nCount);
    static void Release(CMatchResultData* pData);
    // Makes the body private to this holder; false (and empty) when that copy cannot be had.
    bool MakeWritable();

    CMatchResultData* m_pData = nullptr;   // null: the empty result
};
