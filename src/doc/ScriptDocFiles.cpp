// CScriptDoc's files of the run (protocol version 2): the shown file beside the one where the
// debugger stands, and the breakpoints of every file: the user's changes as file-form commands,
// the debugger's FileBreakpoint confirmations, and the settings store's per-file slots.
// Disabling is the window's own: the debugger has the breakpoint deleted, the window keeps it.
#include "doc/DebuggerCommands.h"
#include "doc/DebugDialog.h"
#include "doc/ScriptDoc.h"
#include "settings/Settings.h"

// Keeps one list of breakpoints for the files of a run in step with the debugger, the margin and
// the settings store. Setting a new or enabled breakpoint, or deleting an enabled one, only queues
// a command, and the list follows when the debugger answers through FileBreakpoint. A disabled
// breakpoint is edited in the list directly. Changes to the list end in SaveFileBreakpoints for
// the file concerned and a margin refresh. Margin lines count from 0 and breakpoint lines from 1,
// so the methods taking a shown line add 1.
std::string CScriptDoc::GetShownFile() const
{
    return m_pathFile.IsEmpty() ? m_strShownName : m_pathFile.GetString();
}

bool CScriptDoc::IsShowingExecutionFile() const
{
    // Equal names settle it without resolving a path, which also covers a script name that is no
    // file, such as -e.
    if (m_strShownName == m_strScriptName)
        return true;
    return !m_pathFile.IsEmpty() && !m_strScriptName.empty()
        && CPath::Resolve(m_pathBase, m_strScriptName).IsSamePath(m_pathFile);
}

void CScriptDoc::ShowFile(const std::string& strName)
{
    // The file already shown may be asked for by its name or by its path; either way it is not
    // loaded again.
    if (strName.empty() || strName == m_strShownName || CFileBreakpoints::IsSameFile(strName, GetShownFile()))
        return;
    LoadShownFile(strName);
}

std::string CScriptDoc::ResolveRunFile(const std::string& strName) const
{
    if (strName.empty() || strName[0] == '/')
        return strName;
    // Perl's relative names (as %INC and the script's own) are relative to the base directory;
    // names of files that are none (-e, string evals) stay as they are.
    const CPath resolved = CPath::Resolve(m_pathBase, strName);
    return !resolved.IsEmpty() && resolved.IsFile() ? resolved.GetString() : strName;
}

int CScriptDoc::FindShownBreakpoint(int nLine) const
{
    if (m_strShownName.empty())
        return -1;
    return m_fileBreakpoints.Find(GetShownFile(), nLine + 1);
}

void CScriptDoc::LoadFileBreakpoints()
{
    if (const CSettings* pSettings = GetAppSettings())
        m_fileBreakpoints.Load(*pSettings);
}

std::vector<CStartBreakpoint> CScriptDoc::GetStartBreakpoints() const
{
    std::vector<CStartBreakpoint> start;
    for (int i = 0; i < m_fileBreakpoints.GetCount(); ++i) {
        const CFileBreakpoint& bp = m_fileBreakpoints.Get(i);
        // Only names with an absolute path go to the start list, so an enabled breakpoint in -e or
        // a string eval is left out.
        if (bp.bEnabled && !bp.strFile.empty() && bp.strFile[0] == '/')
            start.push_back({bp.strFile, bp.nLine, bp.strCondition});
    }
    return start;
}

bool CScriptDoc::SetFileBreakpoint(const std::string& strFile, int nLine, const std::string& strCondition)
{
    const int i = m_fileBreakpoints.Find(strFile, nLine);
    if (i >= 0 && !m_fileBreakpoints.Get(i).bEnabled) {
        // A disabled breakpoint is the window's alone: its new condition waits for the enable.
        m_fileBreakpoints.SetCondition(i, strCondition);
        SaveFileBreakpoints(strFile);
        RefreshMargin();
        return true;
    }
    // True means only that the command was queued; the list is not touched until the debugger's
    // confirmation arrives.
    return QueueCommand(SetFileBreakpointCommand(strFile, nLine, strCondition));
}

bool CScriptDoc::DeleteFileBreakpoint(int i)
{
    if (i < 0 || i >= m_fileBreakpoints.GetCount())
        return false;
    // A copy, because the file name is still needed for the save after Remove has taken the entry
    // out.
    const CFileBreakpoint bp = m_fileBreakpoints.Get(i);
    if (bp.bEnabled)
        return QueueCommand(DeleteFileBreakpointCommand(bp.strFile, bp.nLine));
    m_fileBreakpoints.Remove(i);
    SaveFileBreakpoints(bp.strFile);
    RefreshMargin();
    return true;
}

bool CScriptDoc::EnableFileBreakpoint(int i, bool bEnabled)
{
    if (i < 0 || i >= m_fileBreakpoints.GetCount())
        return false;
    const CFileBreakpoint bp = m_fileBreakpoints.Get(i);
    if (bp.bEnabled == bEnabled)
        return true;
    if (!QueueCommand(bEnabled ? SetFileBreakpointCommand(bp.strFile, bp.nLine, bp.strCondition)
                               : DeleteFileBreakpointCommand(bp.strFile, bp.nLine)))
        return false;
    // Reached only when the command was queued, so a refusal leaves the entry as it was. A
    // disabled entry stays in the list because it holds the condition to send when it is enabled
    // again.
    m_fileBreakpoints.SetEnabled(i, bEnabled);
    SaveFileBreakpoints(bp.strFile);
    RefreshMargin();
    return true;
}

bool CScriptDoc::ToggleShownBreakpoint(int nLine)
{
    const std::string strFile = GetShownFile();
    if (strFile.empty() || nLine < 0)
        return false;
    const int i = FindShownBreakpoint(nLine);
    return i >= 0 ? DeleteFileBreakpoint(i) : SetFileBreakpoint(strFile, nLine + 1, DEFAULT_CONDITION);
}

bool CScriptDoc::ClearAllFileBreakpoints()
{
    // Checked before the loop, since the entries are removed locally before the debugger is asked;
    // without a channel nothing changes.
    if (!CheckChannel())
        return false;
    for (const std::string& strFile : m_fileBreakpoints.GetFiles()) {
        m_fileBreakpoints.RemoveFile(strFile, true);
        SaveFileBreakpoints(strFile);
        if (!m_fileBreakpoints.InFile(strFile).empty()
            && !SendAndWait(DeleteFileBreakpointsCommand(strFile)))
            break;
    }
    RefreshMargin();
    return true;
}

void CScriptDoc::FileBreakpoint(const std::string& strFile, int nLine, const std::string& strCondition,
                                const std::string& strState)
{
    // The list is searched by resolved path, so a relative name from the debugger has to be
    // resolved the same way to meet its entry.
    const std::string strName = ResolveRunFile(strFile);
    if (!m_fileBreakpoints.Confirm(strName, nLine, strCondition, strState))
        return;
    SaveFileBreakpoints(strName);
    RefreshMargin();
}

void CScriptDoc::OnExecutionFileCleared()
{
    const std::string strFile = ResolveRunFile(m_strScriptName);
    // The line numbers are gathered before the first Confirm, because the indexes from InFile need
    // not hold once entries change. Disabled entries are passed over: the debugger does not have
    // them, so its clearing does not concern them.
    std::vector<int> lines;
    for (const int i : m_fileBreakpoints.InFile(strFile))
        if (m_fileBreakpoints.Get(i).bEnabled)
            lines.push_back(m_fileBreakpoints.Get(i).nLine);
    for (const int nLine : lines)
        m_fileBreakpoints.Confirm(strFile, nLine, std::string(), CFileBreakpoints::kCleared);
    SaveFileBreakpoints(strFile);
    RefreshMargin();
}

void CScriptDoc::SaveFileBreakpoints(const std::string& strFile)
{
    if (CSettings* pSettings = GetAppSettings())
        m_fileBreakpoints.Save(*pSettings, strFile);
}
