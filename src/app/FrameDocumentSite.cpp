// The document's site on the main frame, its expression lists and its script view.
#include "app/FrameDocumentSite.h"
#include "ui/FrameWnd.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "ui/MessageBox.h"
#include "views/ExprListView.h"
#include "views/ScriptView.h"
#include "views/ViewUtil.h"

namespace {
constexpr UINT IDS_STATE_RUNNING = 50090, IDS_STATE_STOPPED = 50091, IDS_STATE_ENDED = 50092,
               IDS_STATE_DISCONNECTED = 50093;
constexpr UINT IDS_SAY_RUNNING = 50094, IDS_SAY_STOPPED = 50095, IDS_SAY_ENDED = 50096,
               IDS_SAY_DISCONNECTED = 50097, IDS_SAY_ENDED_RUNS_AGAIN = 50162;
constexpr UINT kListIds[] = {IDC_WATCH_LIST, IDC_AUTO_LIST, IDC_GLOBAL_LIST};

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

void CFrameDocumentSite::ShowRunState(RunState state, int nLine, const std::string& strScript)
{
    QString strWord, strSentence;
    switch (state) {
    case RunState::Starting:
        break;
    case RunState::Stopped:
        strWord = LoadQString(IDS_STATE_STOPPED);
        strSentence = FormatString2(IDS_SAY_STOPPED, QString::number(nLine), BytesToDisplay(strScript));
        break;
    case RunState::Running:
        strWord = LoadQString(IDS_STATE_RUNNING);
        strSentence = LoadQString(IDS_SAY_RUNNING);
        break;
    case RunState::Ended:
        strWord = LoadQString(IDS_STATE_ENDED);
        strSentence = LoadQString(m_bRunsAgain ? IDS_SAY_ENDED_RUNS_AGAIN : IDS_SAY_ENDED);
        break;
    case RunState::Disconnected:
        strWord = LoadQString(IDS_STATE_DISCONNECTED);
        strSentence = LoadQString(IDS_SAY_DISCONNECTED);
        break;
    }
    if (CFrameWnd* pFrame = AfxGetMainFrame())
        pFrame->ShowRunState(strWord, strSentence);
    // The lists show the values of the last stop: out of date once the script has moved on.
    const bool bStale = state != RunState::Stopped && state != RunState::Starting;
    for (UINT nID : kListIds)
        if (CExprListView* pList = FindList(nID))
            pList->SetStale(bStale);
}
