// CScriptDoc: the line store, how a script gets into it, and its colouring.
#include "doc/ScriptDoc.h"
#include "colour/PerlColorizer.h"
#include "platform/Events.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <cstdio>

namespace {

// The wait cursor for the lifetime of the object, when there is a GUI to show it.
class CWaitCursor {
public:
    CWaitCursor() : m_bShown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_bShown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CWaitCursor()
    {
        if (m_bShown)
            QGuiApplication::restoreOverrideCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_bShown;
};

} // namespace

CScriptDoc::CScriptDoc() = default;
CScriptDoc::~CScriptDoc()
{
    // Output files the debugger asked for but nobody read (a console command typed in the
    // debugger command dialog) would stay in the temporary directory.
    for (const std::string& strPath : m_tempFiles)
        std::remove(strPath.c_str());
}

void CScriptDoc::GetLineRuns(int nLine, std::vector<uint32_t>& lengths, std::vector<COLORREF>& foregrounds,
                             std::vector<COLORREF>& backgrounds) const
{
    m_runs.GetLineRuns(nLine, lengths, foregrounds, backgrounds);
}

void CScriptDoc::Colorize()
{
    m_runs.Clear();
    const CSettings* pSettings = GetAppSettings();
    if (!pSettings || !pSettings->GetSyntaxColoring())
        return;
    CWaitCursor wait;
    ColorTable fore, back;
    for (int i = 0; i < ccCount; ++i) {
        fore[size_t(i)] = pSettings->GetShownForeColor(i);
        back[size_t(i)] = pSettings->GetShownBackColor(i);
    }
    CPerlColorizer colorizer;
    colorizer.SetColors(fore, back);
    for (int i = 0; i < pSettings->GetKeywordCount(); ++i)
        colorizer.AddKeyword(pSettings->GetKeyword(i));
    colorizer.Colorize(m_lines, m_runs);
}

void CScriptDoc::SetScriptName(const std::string& strName)
{
    if (strName == m_strScriptName)
        return;
    m_strScriptName = strName;
    CSettings* pSettings = GetAppSettings();
    if (pSettings)
        pSettings->SaveFileState();
    m_lines.Clear();

    const CPath resolved = CPath::Resolve(m_pathBase, m_strScriptName);
    if (!resolved.IsEmpty() && resolved.IsFile() && m_lines.ReadFile(resolved.GetString())) {
        m_pathFile = resolved;
        Colorize();
        if (pSettings)
            pSettings->LoadFileState(m_pathFile.GetString(), GetLineCount());
        m_bReady = false;
        PostFollowUp(ID_SCRIPT_LOADED);
    } else {
        m_pathFile.Empty();
        PostFollowUp(ID_SCRIPT_LOAD_FAILED);
    }
    SetTitle(m_strScriptName);
    UpdateAllViews(nullptr, HINT_NEW_TEXT);
}

void CScriptDoc::SetLineCount(int nCount)
{
    m_lines.SetLineCount(nCount);
}

void CScriptDoc::SetLineText(int nLine, const std::string& strText)
{
    if (nLine < 1 || nLine > GetLineCount())
        return;
    m_lines.SetLine(nLine - 1, strText);
    if (nLine == GetLineCount()) {
        Colorize();
        UpdateAllViews(nullptr, HINT_NEW_TEXT);
    }
}

void CScriptDoc::SetBaseDirectory(const std::string& strPath)
{
    if (strPath.empty())
        m_pathBase.Empty();
    else
        m_pathBase = CPath(strPath);
}

void CScriptDoc::PostFollowUp(unsigned nID) const
{
    if (m_pFollowUpTarget)
        QCoreApplication::postEvent(m_pFollowUpTarget, new CCommandEvent(nID));
}
