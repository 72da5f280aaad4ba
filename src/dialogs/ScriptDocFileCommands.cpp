// CScriptDocCommands' commands of a run whose debugger names every file (protocol version 2):
// Open file of the run (the "files" list), Open file (any Perl file from disk, to set breakpoints
// before it loads), disabling and enabling the caret line's breakpoint, and Breakpoint
// properties in the shown file. With a version-1 debugger they are disabled.
#include "dialogs/BreakpointPropsDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "dialogs/OpenRunFileDlg.h"
#include "dialogs/ScriptDocCommands.h"
#include "dialogs/ScriptViewAccess.h"
#include "doc/DebuggerCommands.h"
#include "doc/DocumentSite.h"
#include "doc/ScriptDoc.h"
#include "res/Resource.h"
#include "text/StringOps.h"
#include "ui/FileDlg.h"
#include "ui/FrameWnd.h"
#include <QDir>
#include <QFileInfo>

namespace {
constexpr UINT IDS_NO_RUN_FILES = 50409;
constexpr UINT IDS_OPEN_FILE_DIALOG = 50410;
}

void CScriptDocCommands::RegisterRunFileCommands()
{
    auto enableWithFiles = [this](CCmdUI* pUI) {
        pUI->Enable(m_doc.HasRunFiles() && !m_doc.GetScriptName().empty() && !m_doc.IsReleased());
    };
    OnCommand(ID_FILE_OPEN_RUN_FILE, [this] { OnOpenRunFile(); });
    OnUpdateCommand(ID_FILE_OPEN_RUN_FILE, enableWithFiles);
    OnCommand(ID_FILE_OPEN, [this] { OnOpenFile(); });
    OnUpdateCommand(ID_FILE_OPEN, enableWithFiles);
    OnCommand(ID_DEBUG_ENABLE_BREAKPOINT, [this] { OnEnableBreakpoint(); });
    OnUpdateCommand(ID_DEBUG_ENABLE_BREAKPOINT, [this](CCmdUI* pUI) {
        const int nCaret = GetCaretLine();
        const int i = m_doc.HasRunFiles() && nCaret >= 0 ? m_doc.FindShownBreakpoint(nCaret) : -1;
        pUI->Enable(i >= 0 && !m_doc.IsReleased());
        // Says which it does: a disabled breakpoint is enabled again.
        pUI->SetText(i >= 0 && !m_doc.GetFileBreakpoints().Get(i).bEnabled
                         ? QStringLiteral("Ena&ble breakpoint") : QStringLiteral("Disa&ble breakpoint"));
    });
}

void CScriptDocCommands::OnOpenRunFile()
{
    if (!m_doc.CheckChannel() || !m_doc.SendAndWait(DBG_LIST_FILES))
        return;
    std::string strReply = m_doc.WaitReply();
    if (!ChopLast(strReply) || strReply.empty()) {
        if (CDocumentSite* pSite = m_doc.GetSite()) {
            pSite->Beep();
            pSite->ShowBusyMessage(IDS_NO_RUN_FILES);
        }
        return;
    }
    std::vector<CRunFile> files = ParseRunFiles(strReply);
    std::vector<std::string> listed;
    for (const CRunFile& file : files)
        listed.push_back(file.strName);
    CModalDialog<COpenRunFileDlg> dlg(new COpenRunFileDlg(std::move(files), m_seenRunFiles, AfxGetMainFrame()));
    m_seenRunFiles = std::move(listed);
    if (dlg->DoModal() == IDOK && dlg.IsAlive())
        m_doc.ShowFile(dlg->GetChosenName());
}

void CScriptDocCommands::OnOpenFile()
{
    CFileDlg dlg(IDS_OPEN_FILE_DIALOG, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                 QString(), AfxGetMainFrame());
    const QFileInfo shown(QString::fromStdString(m_doc.GetFilePath().GetString()));
    dlg.SetInitialDir(shown.absoluteDir().exists() ? shown.absolutePath()
                                                   : QString::fromStdString(m_doc.GetBaseDirectory().GetString()));
    if (dlg.DoModal() == IDOK)
        m_doc.ShowFile(QFileInfo(dlg.GetPathName()).absoluteFilePath().toStdString());
}

void CScriptDocCommands::OnEnableBreakpoint()
{
    const int nCaret = GetCaretLine();
    const int i = nCaret >= 0 ? m_doc.FindShownBreakpoint(nCaret) : -1;
    if (i >= 0 && m_doc.CheckChannel())
        m_doc.EnableFileBreakpoint(i, !m_doc.GetFileBreakpoints().Get(i).bEnabled);
}

void CScriptDocCommands::OnFileBreakpointHere(int nCaret)
{
    const int i = m_doc.FindShownBreakpoint(nCaret);
    // The line is not checked first: the debugger confirms it refused, with the reason.
    CModalDialog<CBreakpointPropsDlg> dlg(new CBreakpointPropsDlg(
        nullptr, CBreakpointPropsDlg::MODE_NEW, m_doc.GetLineCount(), AfxGetMainFrame()));
    dlg->m_nLine = nCaret + 1;
    dlg->m_strCondition = i >= 0 ? m_doc.GetFileBreakpoints().Get(i).strCondition : std::string(DEFAULT_CONDITION);
    if (dlg->DoModal() == IDOK && dlg.IsAlive())
        m_doc.SetFileBreakpoint(m_doc.GetShownFile(), dlg->m_nLine, dlg->m_strCondition);
}
