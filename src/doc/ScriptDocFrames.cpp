// CScriptDoc's frames of the call stack: the call stack the debugger gives (for the pane at
// each stop while it is shown, for the dialog when asked), and the frame the evaluations run in
// ("frame N"), shown in the script pane until the script resumes.
#include "doc/DebuggerCommands.h"
#include "doc/DocumentSite.h"
#include "doc/ScriptDoc.h"
#include "text/StringOps.h"

namespace {
constexpr UINT IDS_NO_FRAME = 50600;   // the debugger refused "frame N"
}

void CScriptDoc::ShowCallStack(const std::string& strTexts, const std::string& strFiles,
                               const std::string& strLines)
{
    m_callFrames.Set(strTexts, strFiles, strLines);
    m_bCallStackStale = false;
    const bool bForPane = m_bCallStackAsked;
    m_bCallStackAsked = false;
    if (m_pSite)
        m_pSite->ShowCallFrames();
    if (!bForPane && m_fnCallStack)
        m_fnCallStack(m_pathFile, m_pathBase, strTexts, strFiles, strLines);
}

void CScriptDoc::RequestCallStack()
{
    if (m_runState != RunState::Stopped || m_bReleased)
        return;
    m_bCallStackDue = true;
    QueueDueWatches();
}

bool CScriptDoc::SelectFrame(int nFrame)
{
    if (nFrame < 0 || m_runState != RunState::Stopped || !CheckChannel())
        return false;
    if (!SendAndWait(SelectFrameCommand(nFrame)))
        return false;
    std::string strReply = WaitReply();
    ChopLast(strReply);
    std::string strFile;
    int nLine = -1;
    if (!ParseFrameReply(strReply, strFile, nLine)) {
        if (m_pSite) {
            m_pSite->Beep();
            m_pSite->ShowBusyMessage(IDS_NO_FRAME);
        }
        return false;
    }
    m_nFrame = nFrame;
    m_strFrameFile = strFile;
    m_nFrameLine = nLine;
    m_strTipExpr.clear();
    m_strTipText.clear();
    // With every file shown on demand the frame's own file comes up (frame 0: the debugger's).
    if (HasRunFiles())
        ShowFile(strFile);
    UpdateAllViews(nullptr, HINT_FRAME);
    if (m_pSite)
        m_pSite->ShowCallFrames();
    // The lists again, in that frame (the Variables list gathered around its line); once a file
    // just shown is ready, if it is not yet.
    m_bWatchesDue = true;
    QueueDueWatches();
    return true;
}

int CScriptDoc::GetFrameLine() const
{
    if (m_nFrame == 0 || m_nFrameLine < 1)
        return -1;
    const bool bShown = m_pathFile.IsEmpty() ? m_strFrameFile == m_strScriptName
                                             : CPath::Resolve(m_pathBase, m_strFrameFile).IsSamePath(m_pathFile);
    return bShown ? m_nFrameLine : -1;
}

int CScriptDoc::GetEvaluationLine() const
{
    if (m_nFrame == 0)
        return m_nCurrentLine;
    return GetFrameLine();
}

void CScriptDoc::ResetFrame(bool bResumed)
{
    const bool bHadFrame = m_nFrame != 0;
    m_nFrame = 0;
    m_strFrameFile.clear();
    m_nFrameLine = -1;
    m_bCallStackAsked = false;
    bool bChanged = bHadFrame;
    if (bResumed) {
        m_bCallStackDue = false;
        bChanged = bChanged || !m_bCallStackStale;
        m_bCallStackStale = true;
    }
    if (bChanged && m_pSite)
        m_pSite->ShowCallFrames();
    if (bHadFrame)
        UpdateAllViews(nullptr, HINT_MARGIN);
}
