// Gathering the variables near the execution point.
#include "views/AutoListView.h"
#include "doc/ScriptDoc.h"
#include "ui/FrameWnd.h"
#include "text/RegExp.h"
#include "text/RegExpOps.h"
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
    const int d = pDoc->GetCurrentLine();
    int before = 0, after = 0;
    ViewSettings().GetAutoLines(before, after);
    const CRegExp& re = GetVariablePattern();
    std::string text;
    for (int i = d - before - 1; i <= d + after - 1; ++i) {
        pView->GetLineText(i, text);
        int pos = 0;
        while (pos < int(text.size())) {
            const CMatchResult m = RegFindFrom(text, re, pos);
            if (m.GetCount() == 0)
                break;
            const bool bNothing = m.GetAt(2).m_nLength > 0 && m.GetAt(3).m_nLength <= 0 && m.GetAt(5).m_nLength <= 0;
            if (!bNothing) {
                std::string name = m.GetText(1, text);
                if (std::find(m_names.begin(), m_names.end(), name) == m_names.end())
                    m_names.push_back(std::move(name));
            }
            pos = m.GetAt(1).m_nStart + 1;
        }
    }
}
