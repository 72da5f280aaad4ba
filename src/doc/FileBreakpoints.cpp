// CFileBreakpoints: lookup by file and line, the debugger's confirmations, and the per-file slots.
#include "doc/FileBreakpoints.h"
#include "paths/Path.h"
#include "platform/StringTable.h"
#include "settings/Settings.h"
#include <algorithm>
#include <cstdint>

namespace {
constexpr UINT IDS_STATE_ARMED = 50401;
constexpr UINT IDS_STATE_PENDING = 50402;
constexpr UINT IDS_STATE_REFUSED = 50403;
constexpr UINT IDS_STATE_DISABLED = 50404;
constexpr UINT IDS_STATE_REFUSED_WHY = 50406;   // %1 the reason

bool IsFullPath(const std::string& strName) { return !strName.empty() && strName[0] == '/'; }
}

bool CFileBreakpoints::IsSameFile(const std::string& strA, const std::string& strB)
{
    if (strA == strB)
        return true;
    return IsFullPath(strA) && IsFullPath(strB) && CPath(strA).IsSamePath(CPath(strB));
}

int CFileBreakpoints::Find(const std::string& strFile, int nLine) const
{
    for (size_t i = 0; i < m_breakpoints.size(); ++i)
        if (m_breakpoints[i].nLine == nLine && IsSameFile(m_breakpoints[i].strFile, strFile))
            return int(i);
    return -1;
}

std::vector<int> CFileBreakpoints::InFile(const std::string& strFile) const
{
    std::vector<int> found;
    for (size_t i = 0; i < m_breakpoints.size(); ++i)
        if (IsSameFile(m_breakpoints[i].strFile, strFile))
            found.push_back(int(i));
    return found;
}

std::vector<std::string> CFileBreakpoints::GetFiles() const
{
    std::vector<std::string> files;
    for (const CFileBreakpoint& bp : m_breakpoints)
        if (std::none_of(files.begin(), files.end(),
                         [&](const std::string& f) { return IsSameFile(f, bp.strFile); }))
            files.push_back(bp.strFile);
    return files;
}

bool CFileBreakpoints::Confirm(const std::string& strFile, int nLine, const std::string& strCondition,
                               const std::string& strState)
{
    const int i = Find(strFile, nLine);
    if (strState == kCleared) {
        if (i >= 0 && m_breakpoints[size_t(i)].bEnabled)
            Remove(i);
        return true;
    }
    CFileBreakpoint bp;
    bp.strFile = strFile;
    bp.nLine = nLine;
    bp.strCondition = strCondition;
    const std::string strRefused = kRefused;
    if (strState == kArmed) {
        bp.state = BreakpointState::Armed;
    } else if (strState == kPending) {
        bp.state = BreakpointState::Pending;
    } else if (strState.compare(0, strRefused.size(), strRefused) == 0
               && (strState.size() == strRefused.size() || strState[strRefused.size()] == ' ')) {
        bp.state = BreakpointState::Refused;
        bp.strReason = strState.size() > strRefused.size() ? strState.substr(strRefused.size() + 1) : "";
    } else {
        return false;
    }
    if (i >= 0) {
        bp.strFile = m_breakpoints[size_t(i)].strFile;   // the name the window knows it by
        m_breakpoints[size_t(i)] = bp;
    } else {
        m_breakpoints.push_back(bp);
    }
    return true;
}

void CFileBreakpoints::SetEnabled(int i, bool bEnabled)
{
    CFileBreakpoint& bp = m_breakpoints[size_t(i)];
    bp.bEnabled = bEnabled;
    bp.state = BreakpointState::Sent;
    bp.strReason.clear();
}

void CFileBreakpoints::Remove(int i)
{
    m_breakpoints.erase(m_breakpoints.begin() + i);
}

void CFileBreakpoints::RemoveFile(const std::string& strFile, bool bDisabledOnly)
{
    m_breakpoints.erase(std::remove_if(m_breakpoints.begin(), m_breakpoints.end(),
                                       [&](const CFileBreakpoint& bp) {
                                           return IsSameFile(bp.strFile, strFile)
                                               && (!bDisabledOnly || !bp.bEnabled);
                                       }),
                        m_breakpoints.end());
}

void CFileBreakpoints::Load(const CSettings& settings)
{
    m_breakpoints.clear();
    for (const StoredFileBreakpoints& file : settings.ReadAllFileBreakpoints()) {
        for (const StoredBreakpoint& stored : file.breakpoints) {
            // A damaged profile's line numbers are no breakpoints, nor is a repeat.
            if (stored.nLine < 0 || stored.nLine == INT32_MAX
                || Find(file.path.GetString(), stored.nLine + 1) >= 0)
                continue;
            CFileBreakpoint bp;
            bp.strFile = file.path.GetString();
            bp.nLine = stored.nLine + 1;
            bp.strCondition = stored.strCondition;
            bp.bEnabled = stored.bEnabled;
            m_breakpoints.push_back(bp);
        }
    }
}

void CFileBreakpoints::Save(CSettings& settings, const std::string& strFile) const
{
    if (!IsFullPath(strFile))
        return;
    std::vector<StoredBreakpoint> stored;
    for (const int i : InFile(strFile)) {
        const CFileBreakpoint& bp = m_breakpoints[size_t(i)];
        stored.push_back({bp.nLine - 1, bp.strCondition, bp.bEnabled});
    }
    settings.WriteFileBreakpoints(CPath(strFile), stored);
}

QString BreakpointStateText(const CFileBreakpoint& bp)
{
    if (!bp.bEnabled)
        return LoadQString(IDS_STATE_DISABLED);
    switch (bp.state) {
    case BreakpointState::Armed:
        return LoadQString(IDS_STATE_ARMED);
    case BreakpointState::Refused:
        return bp.strReason.empty() ? LoadQString(IDS_STATE_REFUSED)
                                    : FormatString1(IDS_STATE_REFUSED_WHY, BytesToDisplay(bp.strReason));
    case BreakpointState::Sent:
    case BreakpointState::Pending:
        break;
    }
    return LoadQString(IDS_STATE_PENDING);
}
