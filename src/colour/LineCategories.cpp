// CLineCategories: checkpoints of the colourer's line state, extended downwards as requests reach
// further, cut back when lines change.
#include "colour/LineCategories.h"
#include <algorithm>

void CLineCategories::Invalidate(int nLine)
{
    const size_t nKeep = static_cast<size_t>(std::max(nLine, 0) / kCheckpointLines) + 1;
    if (m_checkpoints.size() > nKeep)
        m_checkpoints.resize(nKeep);
}

void CLineCategories::GetCategories(const CLineStore& lines, int nFirst, int nEnd, CLineRuns& runs)
{
    const int nCount = lines.GetLineCount();
    nFirst = std::clamp(nFirst, 0, nCount);
    nEnd = std::clamp(nEnd, nFirst, nCount);
    if (m_checkpoints.empty())
        m_checkpoints.emplace_back();
    const size_t nCheckpoint = static_cast<size_t>(nFirst / kCheckpointLines);
    CLineRuns scratch;   // the runs of lines above nFirst, needed only for the state they leave
    while (m_checkpoints.size() <= nCheckpoint) {
        const int nFrom = static_cast<int>(m_checkpoints.size() - 1) * kCheckpointLines;
        CPerlLineState state = m_checkpoints.back();
        m_colorizer.ColorizeRange(lines, nFrom, nFrom + kCheckpointLines, state, scratch);
        m_checkpoints.push_back(std::move(state));
    }
    CPerlLineState state = m_checkpoints[nCheckpoint];
    m_colorizer.ColorizeRange(lines, static_cast<int>(nCheckpoint) * kCheckpointLines, nFirst, state, scratch);
    m_colorizer.ColorizeRange(lines, nFirst, nEnd, state, runs);
}
