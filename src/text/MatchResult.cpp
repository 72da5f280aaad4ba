// CMatchResult: shared span bodies with atomic reference counts and copy on write.
#include "text/MatchResult.h"
#include <algorithm>
#include <new>

// Puts the header and its spans in one allocation, so a single delete frees both. The body starts
// with one reference, which belongs to the caller; a failed allocation gives null, not an
// exception.
CMatchResultData* CMatchResult::NewBody(int nCount)
{
    void* block = ::operator new(sizeof(CMatchResultData) + sizeof(MatchSpan) * size_t(nCount),
                                 std::nothrow);
    if (block == nullptr)
        return nullptr;
    auto* pData = new (block) CMatchResultData;
    pData->m_nRefs.store(1, std::memory_order_relaxed);
    pData->m_nCount = nCount;
    pData->m_pSpans = reinterpret_cast<MatchSpan*>(pData + 1);
    for (int i = 0; i < nCount; ++i)
        new (pData->m_pSpans + i) MatchSpan;
    return pData;
}

void CMatchResult::Release(CMatchResultData* pData)
{
    // fetch_sub returns the count before the decrement, so the subtraction gives the holders left.
    // Acquire-release ordering lets the last holder see the others' accesses finished before it
    // frees the block.
    if (pData != nullptr && pData->m_nRefs.fetch_sub(1, std::memory_order_acq_rel) - 1 < 1) {
        pData->~CMatchResultData();
        ::operator delete(pData);
    }
}

CMatchResult::CMatchResult(int nCount)
{
    if (nCount > 0)
        m_pData = NewBody(nCount);
}

CMatchResult::CMatchResult(const std::vector<uint32_t>& values)
{
    // An odd last value drops out of the division: 5 values give 2 spans.
    const size_t k = values.size() / 2;
    if (k == 0 || k > size_t(INT32_MAX))
        return;
    m_pData = NewBody(static_cast<int>(k));
    if (m_pData == nullptr)
        return;
    for (size_t i = 0; i < k; ++i) {
        m_pData->m_pSpans[i].m_nStart = static_cast<int32_t>(values[2 * i]);
        m_pData->m_pSpans[i].m_nLength = static_cast<int32_t>(values[2 * i + 1]);
    }
}

CMatchResult::CMatchResult(const CMatchResult& other) : m_pData(other.m_pData)
{
    if (m_pData != nullptr)
        m_pData->m_nRefs.fetch_add(1, std::memory_order_relaxed);
}

CMatchResult& CMatchResult::operator=(const CMatchResult& other)
{
    // Equal bodies, self-assignment included, need no change in the count.
    if (m_pData != other.m_pData) {
        if (other.m_pData != nullptr)
            other.m_pData->m_nRefs.fetch_add(1, std::memory_order_relaxed);
        Release(m_pData);
        m_pData = other.m_pData;
    }
    return *this;
}

CMatchResult& CMatchResult::operator=(CMatchResult&& other) noexcept
{
    if (this != &other) {
        Release(m_pData);
        m_pData = other.m_pData;
        other.m_pData = nullptr;
    }
    return *this;
}

bool CMatchResult::MakeWritable()
{
    if (m_pData == nullptr)
        return false;
    // A count of 1 means this holder is alone. The acquire pairs with the decrement in Release, so
    // a former holder's reads are over before this one writes.
    if (m_pData->m_nRefs.load(std::memory_order_acquire) <= 1)
        return true;
    CMatchResultData* pCopy = NewBody(m_pData->m_nCount);
    if (pCopy != nullptr)
        std::copy_n(m_pData->m_pSpans, m_pData->m_nCount, pCopy->m_pSpans);
    // The shared reference is given up even when the copy failed, which leaves this result empty.
    Release(m_pData);
    m_pData = pCopy;
    return m_pData != nullptr;
}

MatchSpan CMatchResult::GetAt(int i) const
{
    if (i < 0 || i >= GetCount())
        return MatchSpan();
    return m_pData->m_pSpans[i];
}

void CMatchResult::SetAt(int i, const MatchSpan& span)
{
    // MakeWritable comes last, so a bad index never copies a shared body.
    if (i < 0 || i >= GetCount() || !MakeWritable())
        return;
    m_pData->m_pSpans[i] = span;
}

int CMatchResult::AdjustForEdit(int nPos, int nRemoved, int nInserted)
{
    if (!MakeWritable())
        return nRemoved - nInserted;
    // The comments below trace nPos 5, nRemoved 3, nInserted 1: editEnd is 8 and delta -2. The
    // sums are 64-bit so they cannot overflow.
    const int64_t editEnd = int64_t(nPos) + nRemoved;
    const int64_t delta = int64_t(nInserted) - nRemoved;
    for (int i = 0; i < m_pData->m_nCount; ++i) {
        MatchSpan& span = m_pData->m_pSpans[i];
        if (span.m_nStart < 0 || span.m_nLength < 0)
            continue;
        const int64_t start = span.m_nStart;
        const int64_t end = start + span.m_nLength;
        if (start <= nPos) {
            if (end <= nPos)
                continue;
            // (2,10) encloses the edit and becomes (2,8); (2,4) ends inside it and is cut to
            // (2,3).
            if (end >= editEnd)
                span.m_nLength = static_cast<int32_t>(span.m_nLength + delta);
            else
                span.m_nLength = static_cast<int32_t>(nPos - start);
        } else if (start >= editEnd) {
            // (9,2) becomes (7,2). With nPos -1 and nothing removed, every set span lands here.
            span.m_nStart = static_cast<int32_t>(start + delta);
        } else if (end > editEnd) {
            // (6,4) loses its head and keeps the tail behind the inserted text: (6,2).
            span.m_nStart = static_cast<int32_t>(int64_t(nPos) + nInserted);
            span.m_nLength = static_cast<int32_t>(end - editEnd);
        } else {
            // (6,1) was removed whole and collapses to (5,0), still set.
            span.m_nStart = nPos;
            span.m_nLength = 0;
        }
    }
    return m_pData->m_nCount;
}

std::string CMatchResult::GetText(int i, const std::string& strSource) const
{
    const MatchSpan span = GetAt(i);
    // substr throws for a start past the end, so that is ruled out first; it clamps the length
    // itself.
    if (span.m_nStart < 0 || span.m_nLength < 0 || size_t(span.m_nStart) >= strSource.size())
        return std::string();
    return strSource.substr(size_t(span.m_nStart), size_t(span.m_nLength));
}

void CMatchResult::AppendTexts(const std::string& strSource, std::vector<std::string>& array) const
{
    // Unset spans add empty strings, so positions in the array still match span indices.
    for (int i = 0; i < GetCount(); ++i)
        array.push_back(GetText(i, strSource));
}
