// The active script view and the watch list, found through the main frame.
#include "dialogs/ScriptViewAccess.h"
#include "ui/FrameWnd.h"
#include "res/Resource.h"
#include "views/ScriptView.h"
#include "views/ViewUtil.h"
#include "views/WatchListView.h"

CScriptView* GetActiveScriptView()
{
    CFrameWnd* pFrame = AfxGetMainFrame();
    return pFrame ? dynamic_cast<CScriptView*>(pFrame->GetActiveView()) : nullptr;
}

int GetCaretLine()
{
    CScriptView* pView = GetActiveScriptView();
    if (!pView)
        return -1;
    pView->GetLineCount();   // clamps the current line to the lines the script has now
    return pView->GetCurrentLine();
}

void MoveScriptViewTo(int nLine)
{
    if (CScriptView* pView = GetActiveScriptView())
        pView->SetCurrentLine(nLine);
}

void RequestGotoDebuggerLine()
{
    if (CScriptView* pView = GetActiveScriptView())
        pView->RequestGotoDebuggerLine();
}

void RequestShowCurrentLine()
{
    if (CScriptView* pView = GetActiveScriptView())
        pView->RequestShowCurrentLine();
}

void AddToWatchList(const std::string& strExpr)
{
    if (auto* pList = dynamic_cast<CWatchListView*>(FindFrameWindow(IDC_WATCH_LIST)))
        pList->AddExpression(strExpr);
}
