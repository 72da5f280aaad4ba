// The document's site on the main frame, its expression lists and its script view.
#include "app/FrameDocumentSite.h"
#include "app/MainFrame.h"
#include "ui/FrameWnd.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "ui/MessageBox.h"
#include "views/CallStackBar.h"
#include "views/ExprListView.h"
#include "views/ScriptView.h"
#include "views/ViewUtil.h"

namespace {
constexpr UINT IDS_STATE_RUNNING = 50090, IDS_STATE_STOPPED = 50091, IDS_STATE_ENDED = 50092,
               IDS_STATE_DISCONNECTED = 50093;
constexpr UINT IDS_SAY_RUNNING = 50094, IDS_SAY_STOPPED = 50095, IDS_SAY_ENDED = 50096,
               IDS_SAY_DISCONNECTED = 50097, IDS_SAY_ENDED_RUNS_AGAIN = 50162;
constexpr UINT kListIds[] = {IDC_WATCH_LIST, IDC_AUTO_LIST, IDC_GLOBAL_LIST};
constexpr UINT IDS_STOP_START = 50200, IDS_STOP_STEP = 50201, IDS_STOP_BREAKPOINT = 50202,
               IDS_STOP_CONDITION = 50203, IDS_STOP_TARGET = 50204, IDS_STOP_BREAK = 50205,
               IDS_STOP_DIE = 50206, IDS_STOP_EVALDIE = 50207, IDS_STOP_WARN = 50208,
               IDS_ENDED_STATUS = 50209, IDS_SAY_STOP_AT = 50210, IDS_SAY_ENDED_STATUS = 50211,
               IDS_SAY_ENDED_STATUS_RUNS_AGAIN = 50212;

// The reason of a stop in words: for the status bar, and (with a breakpoint's condition) for
// the strip. Empty for a debugger that gives no reason.
QString ReasonWord(const CStopRecord& stop, bool bWithCondition)
{
    switch (stop.reason) {
    case StopReason::Unknown:
    case StopReason::End:
        break;
    case StopReason::Start: return LoadQString(IDS_STOP_START);
    case StopReason::Step: return LoadQString(IDS_STOP_STEP);
    case StopReason::Breakpoint: {
        // An unconditional breakpoint's condition ("1", or blank) says nothing.
        const QString condition = BytesToDisplay(stop.strCondition).trimmed();
        return bWithCondition && !condition.isEmpty() && condition != QLatin1String("1")
                   ? FormatString1(IDS_STOP_CONDITION, condition)
                   : LoadQString(IDS_STOP_BREAKPOINT);
    }
    case StopReason::Target: return LoadQString(IDS_STOP_TARGET);
    case StopReason::Break: return LoadQString(IDS_STOP_BREAK);
    case StopReason::Die: return LoadQString(IDS_STOP_DIE);
    case StopReason::EvalDie: return LoadQString(IDS_STOP_EVALDIE);
    case StopReason::Warn: return LoadQString(IDS_STOP_WARN);
    }
    return QString();
}

// What the script said as it stopped or ended, in full; its last line ends are left out.
QString StopMessage(const CStopRecord& stop)
{
    QString message = BytesToDisplay(stop.strMessage);
    while (message.endsWith(QLatin1Char('\n')) || message.endsWith(QLatin1Char('\r')))
        message.chop(1);
    return message;
}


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

void CFrameDocumentSite::ShowMessage(UINT nID, const std::string& strArg)
{
    if (CFrameWnd* pFrame = AfxGetMainFrame())
        pFrame->ShowMessageText(FormatString1(nID, BytesToDisplay(strArg)));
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

CDocumentSite::EchoFit CFrameDocumentSite::ApplyEchoedValues(UINT nID, const std::string& strEchoed,
                                                             const std::string& strValues)
{
    CExprListView* pList = FindList(nID);
    if (!pList)
        return EchoFit::NoList;
    return pList->ApplyEchoedValues(strEchoed, strValues) ? EchoFit::Applied : EchoFit::Differs;
}

void CFrameDocumentSite::RequestTipEvaluation()
{
    CFrameWnd* pFrame = AfxGetMainFrame();
    if (auto* pView = pFrame ? dynamic_cast<CScriptView*>(pFrame->GetActiveView()) : nullptr)
        pView->RequestTipEvaluation();
}

void CFrameDocumentSite::ShowRunState(RunState state, int nLine, const std::string& strScript,
                                      const CStopRecord& stop)
{
    QString strWord, strSentence, strMessage;
    switch (state) {
    case RunState::Starting:
        break;
    case RunState::Stopped:
        strWord = ReasonWord(stop, false);
        if (strWord.isEmpty()) {
            strWord = LoadQString(IDS_STATE_STOPPED);
            strSentence = FormatString2(IDS_SAY_STOPPED, QString::number(nLine), BytesToDisplay(strScript));
        } else {
            strSentence = LoadQString(IDS_SAY_STOP_AT)
                              .arg(ReasonWord(stop, true), QString::number(nLine), BytesToDisplay(strScript));
        }
        if (stop.reason == StopReason::Die || stop.reason == StopReason::EvalDie
            || stop.reason == StopReason::Warn)
            strMessage = StopMessage(stop);
        break;
    case RunState::Running:
        strWord = LoadQString(IDS_STATE_RUNNING);
        strSentence = LoadQString(IDS_SAY_RUNNING);
        break;
    case RunState::Ended:
        if (stop.reason == StopReason::End && stop.nStatus >= 0) {
            strWord = FormatString1(IDS_ENDED_STATUS, QString::number(stop.nStatus));
            strSentence = FormatString1(m_bRunsAgain ? IDS_SAY_ENDED_STATUS_RUNS_AGAIN
                                                     : IDS_SAY_ENDED_STATUS, strWord);
        } else {
            strWord = LoadQString(IDS_STATE_ENDED);
            strSentence = LoadQString(m_bRunsAgain ? IDS_SAY_ENDED_RUNS_AGAIN : IDS_SAY_ENDED);
        }
        if (stop.reason == StopReason::End)
            strMessage = StopMessage(stop);
        break;
    case RunState::Disconnected:
        strWord = LoadQString(IDS_STATE_DISCONNECTED);
        strSentence = LoadQString(IDS_SAY_DISCONNECTED);
        break;
    }
    // The lists show the values of the last stop: out of date once the script has moved on.
    // The arrow of the last stop is greyed as the frame shows Running, not before.
    const bool bStale = state != RunState::Stopped && state != RunState::Starting;
    const bool bRunShown = state == RunState::Running;
    CFrameWnd* pFrame = AfxGetMainFrame();
    auto markLists = [bStale, bRunShown] {
        for (UINT nID : kListIds)
            if (CExprListView* pList = FindList(nID))
                pList->SetStale(bStale);
        CFrameWnd* pShown = AfxGetMainFrame();
        if (auto* pView = pShown ? dynamic_cast<CScriptView*>(pShown->GetActiveView()) : nullptr)
            pView->GetPane().SetRunShown(bRunShown);
    };
    if (pFrame && state == RunState::Running) {
        // Most runs are a step that stops again at once: the window shows it if it lasts.
        pFrame->ShowRunStateLater(strWord, strSentence, markLists);
        return;
    }
    if (pFrame)
        pFrame->ShowRunState(strWord, strSentence, strMessage);
    markLists();
}

void CFrameDocumentSite::SetListStale(UINT nID, bool bStale)
{
    if (CExprListView* pList = FindList(nID))
        pList->SetStale(bStale);
}

bool CFrameDocumentSite::IsCallStackShown() const
{
    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainFrame());
    return pFrame && pFrame->GetCallStackBar() && pFrame->GetCallStackBar()->IsShown();
}

void CFrameDocumentSite::ShowCallFrames()
{
    if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainFrame()); pFrame && pFrame->GetCallStackBar())
        pFrame->GetCallStackBar()->GetList().OnFramesChanged();
}
