// CLineRuns: the colour runs of every line of a script, stored compactly: one length and one
// colour category per run in two arrays shared by all lines, plus where each line's runs begin.
// The colours of the 11 categories are kept once, as they were when the runs were built.
#pragma once
#include "platform/Types.h"
#include "settings/Settings.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A colour for each category (ColorCategory of the settings store).
using ColorTable = std::array<COLORREF, ccCount>;

class CLineRuns {
public:
    // No runs (the state when colouring is off); frees the memory.
    void Clear();
    // Starts a new set of runs with these category colours; lines are then added in order.
    void Begin(const ColorTable& fore, const ColorTable& back, size_t nLineHint, size_t nRunHint);
    void AddRun(uint32_t nLength, ColorCategory category)
    {
        m_lengths.push_back(nLength);
        m_categories.push_back(static_cast<uint8_t>(category));
    }
    void EndLine() { m_lineStart.push_back(m_lengths.size()); }
    // Gives back spare capacity once every line is added.
    void Finish();

    // The number of lines the runs were built for (0 when there are none).
    int GetLineCount() const { return m_lineStart.empty() ? 0 : static_cast<int>(m_lineStart.size() - 1); }
    // Replaces the three arrays with line nLine's runs (0-based); a line outside the runs leaves
    // them untouched.
    void GetLineRuns(int nLine, std::vector<uint32_t>& lengths, std::vector<COLORREF>& foregrounds,
                     std::vector<COLORREF>& backgrounds) const;

    // Run k of a line, by category (0 <= nLine < GetLineCount(), k < GetRunCount(nLine)).
    size_t GetRunCount(int nLine) const { return m_lineStart[nLine + 1] - m_lineStart[nLine]; }
    uint32_t GetRunLength(int nLine, size_t k) const { return m_lengths[m_lineStart[nLine] + k]; }
    ColorCategory GetRunCategory(int nLine, size_t k) const
    {
        return static_cast<ColorCategory>(m_categories[m_lineStart[nLine] + k]);
    }
    COLORREF GetForeColor(ColorCategory c) const { return m_fore[c]; }
    COLORREF GetBackColor(ColorCategory c) const { return m_back[c]; }

    // Bytes held on the heap (capacities).
    size_t GetMemoryUsage() const;

private:
    std::vector<uint32_t> m_lengths;
    std::vector<uint8_t> m_categories;
    std::vector<size_t> m_lineStart;   // line i's runs are [m_lineStart[i], m_lineStart[i + 1])
    ColorTable m_fore {};
    ColorTable m_back {};
};
