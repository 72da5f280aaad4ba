// CLineCategories: the colour categories of any lines of a script on demand, whether or not the
// script is coloured for display. The colourer runs without keywords (code is ccText) from the
// state it keeps at the start of every kCheckpointLines-th line, so a request colours at most
// that many lines above the ones asked for. Keeps those states only, never the lines or runs.
#pragma once
#include "colour/LineRuns.h"
#include "colour/PerlColorizer.h"
#include "colour/PerlLineState.h"
#include "text/LineStore.h"
#include <vector>

class CLineCategories {
public:
    static constexpr int kCheckpointLines = 512;

    // Line nLine (0-based) and the lines after it have changed, or the line count has; the
    // states kept at its start and above stay. 0: the script is new.
    void Invalidate(int nLine);
    // The categories of lines [nFirst, nEnd) of `lines`, clamped to them, as `runs` (run line 0
    // is line max(nFirst, 0); no lines when the range is empty). `lines` is the same script at
    // every call, changed only as Invalidate was told.
    void GetCategories(const CLineStore& lines, int nFirst, int nEnd, CLineRuns& runs);

private:
    CPerlColorizer m_colorizer;
    // [k]: the state at the start of line k * kCheckpointLines; built on demand from [0], the
    // state at the top.
    std::vector<CPerlLineState> m_checkpoints;
};
