// Gathering the variables near the execution point: the document's lines there, read with the
// colourer's categories (VariableNames.h), so comments, POD and non-interpolating text give none.
#include "views/AutoListView.h"
#include "colour/LineRuns.h"
#include "colour/VariableNames.h"
#include "doc/ScriptDoc.h"
#include "ui/FrameWnd.h"
#include "settings/Settings.h"
#include "views/ScriptView.h"
#include "views/ViewUtil.h"
#include <algorithm>

void CAutoListView::LoadNames()
{
    m_names.clear();
    CFrameWnd* pFrame = AfxGetMainFrame();
    auto* pView = pFrame ? dynamic_cast<CScriptView*>(pFrame->GetActiveView()) : nullptr;
    const CScriptDoc* pDoc = pView ? pView->GetDocument() : nullptr;
    if (!pDoc)
        return;
    // Where the evaluations run: the chosen frame's line, else the debugger's.
    const long long d = pDoc->GetEvaluationLine();
    if (d < 1)
        return;
    int before = 0, after = 0;
    ViewSettings().GetAutoLines(before, after);
    // 0-based lines d - before - 1 .. d + after - 1, within the document.
    const int nFirst = int(std::max(0LL, d - before - 1));
    const int nEnd = int(std::min<long long>(pDoc->GetLineCount(), d + after));
    if (nFirst >= nEnd)
        return;
    CLineRuns categories;
    pDoc->GetLineCategories(nFirst, nEnd, categories);
    for (int i = 0; i < categories.GetLineCount(); ++i)
        AddVariableNames(pDoc->GetLine(nFirst + i), categories, i, m_names);
}
