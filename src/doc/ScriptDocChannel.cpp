// CScriptDoc's side of the debugger channel: the automation members the debugger calls, the
// pending command with its waits, the channel state shown in the frame, the hover cache, the
// watch exchange record, the load follow-ups with the breakpoint replay, and closing.
// Nothing reached from an automation member waits for the debugger: it can only act once the
// member has returned, so such work is posted (the load follow-ups) instead.
#include "doc/DebugDialog.h"
#include "doc/DebuggerCommands.h"
#include "doc/DocumentSite.h"
#include "doc/ScriptDoc.h"
#include "platform/MessageBoxCodes.h"
#include "platform/MessagePump.h"
#include "res/Resource.h"
#include "text/StringOps.h"
#include "settings/Settings.h"
#include <algorithm>

namespace {
// The expression lists of the exchange record, fields 1 to 3.
constexpr UINT kListIds[3] = {IDC_WATCH_LIST, IDC_AUTO_LIST, IDC_GLOBAL_LIST};
constexpr char kTempFilePrefix[] = "psc";   // console output files
constexpr UINT IDS_CHANNEL_BUSY = 50069;    // the refused command's message
constexpr UINT IDS_CLOSE_WHILE_BUSY = 50000;
constexpr UINT IDS_DEBUGGER_GONE = 50097;        // a command after the channel has ended
constexpr UINT IDS_TAKEN_WHEN_RUNNING = 50098;   // an execution command while the script runs
constexpr UINT IDS_NOTHING_TO_RUN = 50099;       // an execution command after the program ended
constexpr UINT IDS_CHILD_FORKED = 50180;         // the script forked a child

// Counts a running wait for as long as it runs, so that nested waits keep the channel busy until
// the outermost one ends.
class CWaitScope {
public:
    explicit CWaitScope(int& nWaits) : m_nWaits(nWaits) { ++m_nWaits; }
    ~CWaitScope() { End(); }
    CWaitScope(const CWaitScope&) = delete;
    CWaitScope& operator=(const CWaitScope&) = delete;
    void End()
    {
        if (m_bRunning)
            --m_nWaits;
        m_bRunning = false;
    }

private:
    int& m_nWaits;
    bool m_bRunning = true;
};
}

// --- Automation members -------------------------------------------------------------------

void CScriptDoc::SetCurrentLine(int nLine)
{
    // A stop shows the debugger's file again, wherever the user went meanwhile.
    if (nLine > 0 && !IsShowingExecutionFile())
        LoadShownFile(m_strScriptName);
    // A stop evaluates where the script stands; the pane has the call stack asked again.
    ResetFrame(nLine <= 0);
    m_bCallStackDue = nLine > 0 && m_pSite && m_pSite->IsCallStackShown();
    m_nCurrentLine = nLine;
    if (nLine > 0)
        SetRunState(RunState::Stopped);
    else if (nLine == -1 && m_runState != RunState::Starting)
        SetRunState(RunState::Ended);
    UpdateAllViews(nullptr, HINT_CURRENT_LINE);
    if (m_bCallStackDue)
        QueueDueWatches();
}

void CScriptDoc::SetRunState(RunState state)
{
    if (m_bReleased && state != RunState::Disconnected)
        return;
    const bool bChanged = state != m_runState;
    m_runState = state;
    // A stop repeats its line in the frame even in the same state: the line may have changed.
    if (m_pSite)
        m_pSite->ShowRunState(state, m_nCurrentLine, m_strScriptName, m_lastStop);
    if (bChanged)
        UpdateAllViews(nullptr, HINT_MARGIN);
}

void CScriptDoc::SetReply(const std::string& strReply)
{
    if (m_strPendingCommand.empty() || m_strPendingCommand == DBG_CMD_32818)
        m_strReply = strReply;
}

void CScriptDoc::SetCommand(const std::string& strCommand)
{
    const bool bWasEmpty = m_strPendingCommand.empty();
    // The debugger empties Command once it has taken the pending one.
    const bool bTaken = strCommand.empty() && !bWasEmpty;
    if (bTaken) {
        if (m_strPendingCommand == DBG_QUIT)
            m_bQuitTaken = true;
        else if (IsExecutionCommand(m_strPendingCommand) && m_runState != RunState::Ended) {
            ResetFrame(true);
            SetRunState(RunState::Running);
        }
        else if (m_strPendingCommand == DBG_UPDATE_WATCHES)
            m_bWatchesDue = false;
    }
    m_strPendingCommand = strCommand;
    RefreshChannelState();
    if (bWasEmpty && !m_strPendingCommand.empty())
        NotifyCommandPending();
    else if (bTaken)
        QueueDueWatches();
}

std::string CScriptDoc::GetWatches()
{
    m_exchange.assign(4, std::string());
    if (m_pActiveDialog)
        m_pActiveDialog->GetEvalExpression(m_exchange[0]);
    if (m_pSite)
        for (int i = 0; i < 3; ++i)
            m_pSite->GetRequestText(kListIds[i], m_exchange[size_t(i) + 1]);
    return JoinStrings(LIST_SEPARATOR, m_exchange);
}

void CScriptDoc::SetWatches(const std::string& strValues)
{
    std::vector<std::string> fields;
    SplitAtByte(strValues, LIST_SEPARATOR[0], fields);
    std::string strExpr;
    if (m_pActiveDialog && !fields.empty() && m_pActiveDialog->GetEvalExpression(strExpr)
        && strExpr == m_exchange[0])
        m_pActiveDialog->ShowEvalResult(EVAL_CLOSING_QUOTE + fields[0] + EVAL_CLOSING_QUOTE);
    if (m_pSite)
        for (size_t i = 1; i < fields.size() && i <= 3; ++i) {
            m_pSite->SetValues(kListIds[i - 1], fields[i]);
            // A stop may have left the list stale until its values came (ApplyStop).
            if (m_runState == RunState::Stopped)
                m_pSite->SetListStale(kListIds[i - 1], false);
        }
    m_strTipExpr.clear();
    m_strTipText.clear();
    if (m_pSite)
        m_pSite->RequestTipEvaluation();
}

void CScriptDoc::BreakpointSet(int nLine, const std::string& strCondition)
{
    if (HasRunFiles())   // a typed command of the file where the debugger stands
        return FileBreakpoint(ResolveRunFile(m_strScriptName), nLine, strCondition, CFileBreakpoints::kArmed);
    if (CSettings* pSettings = GetAppSettings())
        pSettings->SetBreakpoint(nLine, strCondition);
    RefreshMargin();
}

void CScriptDoc::BreakpointCleared(int nLine)
{
    if (HasRunFiles())
        return FileBreakpoint(ResolveRunFile(m_strScriptName), nLine, std::string(), CFileBreakpoints::kCleared);
    if (CSettings* pSettings = GetAppSettings())
        pSettings->RemoveBreakpoint(nLine);
    RefreshMargin();
}

void CScriptDoc::AllBreakpointsCleared()
{
    if (HasRunFiles())
        return OnExecutionFileCleared();
    if (CSettings* pSettings = GetAppSettings())
        pSettings->ClearBreakpoints();
    RefreshMargin();
}

std::string CScriptDoc::NewTempFile()
{
    std::string strPath = CPath::MakeTempFile(kTempFilePrefix).GetString();
    if (!strPath.empty())
        m_tempFiles.push_back(strPath);
    return strPath;
}

void CScriptDoc::Forked(int nPid)
{
    if (m_pSite)
        m_pSite->ShowMessage(IDS_CHILD_FORKED, std::to_string(nPid));
}

bool CScriptDoc::TakeTempFile(const std::string& strPath)
{
    auto it = std::find(m_tempFiles.begin(), m_tempFiles.end(), strPath);
    if (it == m_tempFiles.end())
        return false;
    m_tempFiles.erase(it);
    return true;
}

void CScriptDoc::OnChannelReleased()
{
    m_bReleased = true;
    SetRunState(RunState::Disconnected);
    RefreshChannelState();
}

void CScriptDoc::ApplyStop(const CStopRecord& stop)
{
    const bool bEnd = stop.reason == StopReason::End;
    m_lastStop = stop;
    m_lastStop.bEcho = false;
    m_lastStop.strExprs.clear();
    m_lastStop.strValues.clear();
    m_bWatchesDue = false;
    // The end names its file only when the program never stopped: the window shows no script yet.
    if (!stop.strFile.empty() && (!bEnd || m_strScriptName.empty()))
        SetScriptName(stop.strFile);
    SetCurrentLine(bEnd ? -1 : stop.nLine);
    // The state also where SetCurrentLine sets none: line 0 of a stop, an end before any stop.
    const RunState state = bEnd ? RunState::Ended : RunState::Stopped;
    if (m_runState != state)
        SetRunState(state);
    m_strTipExpr.clear();
    m_strTipText.clear();
    if (bEnd) {
        RefreshChannelState();   // the frame's actions follow the end now
        return;
    }

    // The values the debugger evaluated at this stop, for the request it last received; nothing
    // echoed is the empty request (no expression anywhere).
    std::vector<std::string> exprs, values;
    if (stop.bEcho) {
        SplitAtByte(stop.strExprs, LIST_SEPARATOR[0], exprs);
        SplitAtByte(stop.strValues, LIST_SEPARATOR[0], values);
    }
    exprs.resize(4);
    values.resize(std::max<size_t>(values.size(), 4));
    std::string strExpr;
    if (m_pActiveDialog && m_pActiveDialog->GetEvalExpression(strExpr)) {
        if (strExpr != exprs[0])
            m_bWatchesDue = true;
        else if (!strExpr.empty())
            m_pActiveDialog->ShowEvalResult(EVAL_CLOSING_QUOTE + values[0] + EVAL_CLOSING_QUOTE);
    }
    if (m_pSite) {
        for (size_t i = 1; i <= 3; ++i)
            if (m_pSite->ApplyEchoedValues(kListIds[i - 1], exprs[i], values[i])
                == CDocumentSite::EchoFit::Differs) {
                m_pSite->SetListStale(kListIds[i - 1], true);   // until the watches answer
                m_bWatchesDue = true;
            }
        m_pSite->RequestTipEvaluation();
    }
    // The stop is applied: the frame's actions follow it now, once, with the views and the
    // lists where it left them.
    RefreshChannelState();
    QueueDueWatches();
}

void CScriptDoc::QueueDueWatches()
{
    if (m_runState != RunState::Stopped || !CanQueue())
        return;
    if (m_bWatchesDue) {
        m_bWatchesDue = false;
        SetCommand(DBG_UPDATE_WATCHES);
    } else if (m_bCallStackDue) {
        m_bCallStackDue = false;
        m_bCallStackAsked = true;
        SetCommand(DBG_CALL_STACK);
    }
}

void CScriptDoc::BeginRun()
{
    Q_ASSERT(m_nWaits == 0);
    m_bReleased = false;
    m_bQuitTaken = false;
    m_bReady = true;
    m_strPendingCommand.clear();
    m_strReply.clear();
    m_strTipExpr.clear();
    m_strTipText.clear();
    m_restoredFiles.clear();
    m_lastStop = CStopRecord();
    m_bWatchesDue = false;
    ResetFrame(true);
    m_callFrames.Clear();
    m_strScriptName.clear();
    m_strShownName.clear();
    LoadFileBreakpoints();   // none confirmed by the new debugger yet
    m_nCurrentLine = -1;
    SetRunState(RunState::Starting);
    UpdateAllViews(nullptr, HINT_CURRENT_LINE);
    RefreshChannelState();
}

void CScriptDoc::RefreshMargin()
{
    UpdateAllViews(nullptr, HINT_MARGIN);
    if (m_pActiveDialog)
        m_pActiveDialog->OnBreakpointsChanged();
}

// --- Channel operations ---------------------------------------------------------------------

bool CScriptDoc::CanQueue() const
{
    return m_strPendingCommand.empty() && m_bReady && m_nWaits == 0 && !m_bReleased;
}

bool CScriptDoc::CheckChannel()
{
    const bool bFree = CanQueue();
    if (m_pSite) {
        if (bFree) {
            m_pSite->ClearBusyMessage();
        } else {
            m_pSite->Beep();
            m_pSite->ShowBusyMessage(m_bReleased ? IDS_DEBUGGER_GONE : IDS_CHANNEL_BUSY);
        }
    }
    return bFree;
}

bool CScriptDoc::QueueCommand(const std::string& strText)
{
    const bool bExecution = IsExecutionCommand(strText);
    if (bExecution && m_runState == RunState::Ended && !m_bReleased) {
        // Nothing is left to run: say so instead of letting the command end the debug run.
        if (m_pSite) {
            m_pSite->Beep();
            m_pSite->ShowBusyMessage(IDS_NOTHING_TO_RUN);
        }
        return false;
    }
    // Break may go out while a wait for a reply runs (an evaluation that takes too long: a value
    // tip, an e or x command): the debugger ends the evaluation, which then replies.
    const bool bBreakInWait = strText == DBG_CMD_32818 && m_nWaits > 0
                              && m_strPendingCommand.empty() && !m_bReleased;
    if (!bBreakInWait && !CheckChannel())
        return false;
    // Taken before SetCommand returns when a stop's answer waits for it (protocol 2).
    const bool bRunning = m_runState == RunState::Running;
    SetCommand(strText);
    // A script that runs (or waits for input) takes it at its next statement.
    if (bExecution && bRunning && m_pSite)
        m_pSite->ShowBusyMessage(IDS_TAKEN_WHEN_RUNNING);
    return true;
}

bool CScriptDoc::PumpWhileWaiting()
{
    return PumpMessages(true) && !m_bReleased;
}

bool CScriptDoc::SendAndWait(const std::string& strText)
{
    // Inside an automation call the debugger cannot fetch anything: waiting would never end.
    if (m_bReleased || IsInAutomationCall())
        return false;
    CWaitScope wait(m_nWaits);
    while (!m_strPendingCommand.empty())
        if (!PumpWhileWaiting())
            return false;
    // A reply written for a command nobody waited for (one typed by the user) must not be taken
    // as the answer to this one.
    m_strReply.clear();
    SetCommand(strText);
    while (!m_strPendingCommand.empty())
        if (!PumpWhileWaiting())
            return false;
    wait.End();
    RefreshChannelState();
    QueueDueWatches();
    return true;
}

std::string CScriptDoc::WaitReply()
{
    if (m_bReleased || IsInAutomationCall())
        return std::string();
    CWaitScope wait(m_nWaits);
    while (m_strReply.empty())
        if (!PumpWhileWaiting())
            return std::string();
    wait.End();
    RefreshChannelState();
    QueueDueWatches();
    std::string strReply;
    strReply.swap(m_strReply);
    return strReply;
}

void CScriptDoc::RefreshChannelState()
{
    // After the end of the channel nothing is busy: the frame shows the run's state instead.
    if (m_pSite)
        m_pSite->SetDebuggerState(!CanQueue() && !m_bReleased);
}

bool CScriptDoc::LookupTip(const std::string& strExpr, std::string& strText) const
{
    if (strExpr != m_strTipExpr)
        return false;
    strText = m_strTipText;
    return true;
}

void CScriptDoc::EvaluateTip(const std::string& strExpr)
{
    if (!SendAndWait(DBG_EVAL_PREFIX + strExpr))
        return;
    std::string strReply = WaitReply();
    if (!ChopLast(strReply))
        return;
    m_strTipExpr = strExpr;
    m_strTipText = strExpr + TIP_SEPARATOR + strReply + EVAL_CLOSING_QUOTE;
}

void CScriptDoc::UpdateWatches()
{
    QueueCommand(DBG_UPDATE_WATCHES);
}

// --- Load follow-ups ------------------------------------------------------------------------

bool CScriptDoc::OnCmdMsg(UINT nID, CCmdUI* pUI)
{
    if (nID == ID_SCRIPT_LOADED || nID == ID_SCRIPT_LOAD_FAILED) {
        if (!pUI) {
            if (nID == ID_SCRIPT_LOADED)
                OnScriptLoaded();
            else
                OnScriptLoadFailed();
        }
        return true;
    }
    if (m_pCommands && m_pCommands->OnCmdMsg(nID, pUI))
        return true;
    return CDocument::OnCmdMsg(nID, pUI);
}

bool CScriptDoc::HasCommandHandler(UINT nID) const
{
    return nID == ID_SCRIPT_LOADED || nID == ID_SCRIPT_LOAD_FAILED
        || (m_pCommands && m_pCommands->HasCommandHandler(nID)) || CDocument::HasCommandHandler(nID);
}

void CScriptDoc::OnScriptLoaded()
{
    // The debugger may name another script while the replay waits: record the file it was for.
    const CPath path = m_pathFile;
    const bool bRestored = std::any_of(m_restoredFiles.begin(), m_restoredFiles.end(),
                                       [&](const CPath& p) { return p.IsSamePath(path); });
    if (!m_bStopOptionsSent)
        m_bStopOptionsSent = SendStopOptions();
    // With protocol 2 the debugger has every file's breakpoints from the create answer.
    if (!path.IsEmpty() && !bRestored && !HasRunFiles()) {
        if (CSettings* pSettings = GetAppSettings())
            SendBreakpoints(*pSettings, *this, GetLineCount());
        m_restoredFiles.push_back(path);
    }
    m_bReady = true;
    RefreshChannelState();
    QueueDueWatches();
}

bool CScriptDoc::SendStopOptions()
{
    const CSettings* pSettings = GetAppSettings();
    // The answer ("ok", or an error line from a debugger without such options) is not waited
    // for: the next command's wait drops it. A debugger of protocol 1 knows no fork key.
    if (!pSettings)
        return false;
    const bool bDie = pSettings->GetStopOnDie(), bEvalDie = pSettings->GetStopOnEvalDie(),
               bWarn = pSettings->GetStopOnWarn();
    return SendAndWait(GetSession().nProtocol >= 2
                           ? StopOptionsCommand(bDie, bEvalDie, bWarn, pSettings->GetFollowForks())
                           : StopOptionsCommand(bDie, bEvalDie, bWarn));
}

void CScriptDoc::OnScriptLoadFailed()
{
    // A file the user went to is named; the debugger's own is its current file.
    SendAndWait(IsShowingExecutionFile() ? std::string(DBG_SEND_SOURCE) : SendFileSourceCommand(m_strShownName));
}

void SendBreakpoints(CSettings& settings, CScriptDoc& doc, int nLineCount)
{
    // Copied before the delete goes out: its confirmation (AllBreakpointsCleared) may already
    // be served inside the wait.
    std::vector<std::pair<int, std::string>> saved;
    for (int i = 0; i < settings.GetBreakpointCount(); ++i)
        saved.emplace_back(settings.GetBreakpointLine(i), settings.GetBreakpointCondition(i));
    if (!doc.SendAndWait(DBG_DELETE_ALL_BREAKPOINTS))
        return;
    settings.ClearBreakpoints();   // it fills again as the debugger confirms each one
    for (const auto& [nLine, strCondition] : saved)
        if (nLine >= 0 && nLine < nLineCount
            && !doc.SendAndWait(SetBreakpointCommand(nLine + 1, strCondition)))
            return;
}

// --- Closing ----------------------------------------------------------------------------------

bool CScriptDoc::SaveModified()
{
    if (m_strScriptName.empty() || m_bReleased)
        return true;
    if (CanQueue()) {
        // The window closes when the debugger, having quit, releases the document.
        QueueCommand(DBG_QUIT);
        return false;
    }
    if (m_pSite && m_pSite->MessageBox(IDS_CLOSE_WHILE_BUSY, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        m_strPendingCommand.clear();
        RefreshChannelState();
        return true;
    }
    return false;
}
