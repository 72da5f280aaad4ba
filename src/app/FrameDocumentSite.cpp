// The document's site on the main frame, its expression lists and its script view.
#include "app/FrameDocumentSite.h"
#include "ui/FrameWnd.h"
#include "ui/MessageBox.h"
#include "views/ExprListView.h"
#include "views/ScriptView.h"
#include "views/ViewUtil.h"

namespace {
// The expression list nID when it is one (any of the three kinds) and exists.
CExprListView* FindList(UINT nID)
{
    return dynamic_cast<CExprListView*>(FindFrameWindow(nID));
}
}

void CFrameDocumentSite::SetDebuggerState(bool bBusy)
{
    if (CFrameWnd* pFrame = AfxGetMainFrame())
        pFrame->SetDebuggerState(bBusy);
}

void CFrameDocumentSite::ShowBusyMessage(UINT nID)
{
    if (CFrameWnd* pFrame = AfxGetMainFrame())
        pFrame->ShowBusyMessage(nID);
}

void CFrameDocumentSite::ClearBusyMessage()
{
    if (CFrameWnd* pFrame = AfxGetMainFrame())
        pFrame->ClearBusyMessage();
}

void CFrameDocumentSite::Beep()
{
    MessageBeep(MB_ICONINFORMATION);
}

int CFrameDocumentSite::MessageBox(UINT nID, UINT nType)
{
    return AfxMessageBox(nID, nType);
}

bool CFrameDocumentSite::GetRequestText(UINT nID, std::string& strText)
{
    CExprListView* pList = FindList(nID);
    if (!pList)
        return false;
    strText = pList->GetRequestText();
    return true;
}

void CFrameDocumentSite::SetValues(UINT nID, const std::string& strValues)
{
    if (CExprListView* pList = FindList(nID))
        pList->SetValues(strValues);
}

void CFrameDocumentSite::RequestTipEvaluation()
{
    CFrameWnd* pFrame = AfxGetMainFrame();
    if (auto* pView = pFrame ? dynamic_cast<CScriptView*>(pFrame->GetActiveView()) : nullptr)
        pView->RequestTipEvaluation();
}
