// CLineRuns: compact storage of every line's colour runs, and their hand-out as the three
// parallel arrays (lengths, foregrounds, backgrounds) that the views paint from.
#include "colour/LineRuns.h"

// Begin empties the arrays and stores the colours; runs are then appended, each line closed by
// EndLine, and Finish trims the arrays. GetLineRuns cuts one line out by its two neighbouring
// start offsets and turns categories into colours.
void CLineRuns::Clear()
{
    // Swapping with a temporary frees the buffer; clear() would keep its capacity.
    std::vector<uint32_t>().swap(m_lengths);
    std::vector<uint8_t>().swap(m_categories);
    std::vector<size_t>().swap(m_lineStart);
}

void CLineRuns::Begin(const ColorTable& fore, const ColorTable& back, size_t nLineHint, size_t nRunHint)
{
    Clear();
    m_fore = fore;
    m_back = back;
    m_lineStart.reserve(nLineHint + 1);
    m_lengths.reserve(nRunHint);
    m_categories.reserve(nRunHint);
    m_lineStart.push_back(0);
}

void CLineRuns::Finish()
{
    m_lengths.shrink_to_fit();
    m_categories.shrink_to_fit();
    m_lineStart.shrink_to_fit();
}

void CLineRuns::GetLineRuns(int nLine, std::vector<uint32_t>& lengths, std::vector<COLORREF>& foregrounds,
                            std::vector<COLORREF>& backgrounds) const
{
    if (nLine < 0 || nLine >= GetLineCount())
        return;
    const size_t first = m_lineStart[nLine];
    const size_t last = m_lineStart[nLine + 1];
    lengths.assign(m_lengths.begin() + first, m_lengths.begin() + last);
    foregrounds.resize(last - first);
    backgrounds.resize(last - first);
    for (size_t k = first; k < last; ++k) {
        foregrounds[k - first] = m_fore[m_categories[k]];
        backgrounds[k - first] = m_back[m_categories[k]];
    }
}

size_t CLineRuns::GetMemoryUsage() const
{
    // Counts capacity, not size, so spare room shows until Finish.
    return m_lengths.capacity() * sizeof(uint32_t) + m_categories.capacity() * sizeof(uint8_t) +
           m_lineStart.capacity() * sizeof(size_t);
}
