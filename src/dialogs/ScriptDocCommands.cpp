// CScriptDocCommands: the debugger command table of the document, its update handlers, the
// dialogs it opens (with the document pointing to the open one), and the registration.
#include "dialogs/ScriptDocCommands.h"
#include "dialogs/BreakpointPropsDlg.h"
#include "dialogs/BreakpointsDlg.h"
#include "dialogs/CallStackDlg.h"
#include "dialogs/CommandDlg.h"
#include "dialogs/ConsoleDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "doc/DebuggerCommands.h"
#include "doc/DocumentSite.h"
#include "dialogs/EvaluateDlg.h"
#include "dialogs/FileBreakpointsDlg.h"
#include "doc/ScriptDoc.h"
#include "dialogs/ScriptViewAccess.h"
#include "ui/FrameWnd.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include <memory>

namespace {
constexpr UINT IDS_LINE_CANNOT_BREAK = 50102;   // the toggled line takes no breakpoint

// The index of the breakpoint on 0-based line nLine in the store's list, -1 for none. (The
// store's FindBreakpoint also wants the line inside the script's saved line count.)
int BreakpointIndexAt(const CSettings& settings, int nLine)
{
    for (int i = 0; i < settings.GetBreakpointCount(); ++i)
        if (settings.GetBreakpointLine(i) == nLine)
            return i;
    return -1;
}

// Runs a debugger dialog modally while the document points to it. False when the dialog went
// with its frame during the run (the debugger ended it): then nothing else may be touched.
template <class T>
bool RunActiveDialog(CScriptDoc& doc, CModalDialog<T>& dlg)
{
    doc.SetActiveDialog(dlg.Get());
    dlg->DoModal();
    if (!dlg.IsAlive())
        return false;
    doc.SetActiveDialog(nullptr);
    return true;
}
}

CScriptDocCommands::CScriptDocCommands(CScriptDoc& doc) : m_doc(doc)
{
    const struct {
        UINT nID;
        const char* pszCommand;
        bool bFollow;   // the view follows the debugger to its next line
    } queued[] = {
        {ID_DEBUG_EXEC_1, DBG_EXEC_1, true},
        {ID_DEBUG_EXEC_2, DBG_EXEC_2, true},
        {ID_DEBUG_EXEC_3, DBG_EXEC_3, true},
        {ID_DEBUG_EXEC_4, DBG_EXEC_4, true},
        {ID_DEBUG_QUIT, DBG_QUIT, false},
        {ID_DEBUG_CALL_STACK, DBG_CALL_STACK, false},
    };
    for (const auto& q : queued) {
        const std::string strCommand = q.pszCommand;
        const bool bFollow = q.bFollow;
        OnCommand(q.nID, [this, strCommand, bFollow] { Queue(strCommand, bFollow); });
        OnUpdateCommand(q.nID, [this](CCmdUI* pUI) { EnableInRun(pUI); });
    }
    // Every file's breakpoints with files, the current file's without.
    OnCommand(ID_DEBUG_CLEAR_BREAKPOINTS, [this] {
        if (m_doc.HasRunFiles())
            m_doc.ClearAllFileBreakpoints();
        else
            Queue(DBG_DELETE_ALL_BREAKPOINTS, false);
    });
    OnUpdateCommand(ID_DEBUG_CLEAR_BREAKPOINTS, [this](CCmdUI* pUI) { EnableInRun(pUI); });
    OnCommand(ID_DEBUG_32818, [this] { Queue(DBG_CMD_32818, false); });
    OnUpdateCommand(ID_DEBUG_32818, [this](CCmdUI* pUI) { pUI->Enable(!m_doc.IsReleased()); });

    OnCommand(ID_DEBUG_CONSOLE, [this] { OnConsole(); });
    OnCommand(ID_DEBUG_BREAKPOINTS, [this] { OnBreakpoints(); });
    OnCommand(ID_DEBUG_EVALUATE, [this] { OnEvaluate(); });
    OnCommand(ID_DEBUG_COMMAND, [this] { OnDebuggerCommand(); });
    for (UINT nID : {ID_DEBUG_CONSOLE, ID_DEBUG_BREAKPOINTS, ID_DEBUG_EVALUATE, ID_DEBUG_COMMAND})
        OnUpdateCommand(nID, [this](CCmdUI* pUI) { EnableInRun(pUI); });

    OnCommand(ID_DEBUG_BREAKPOINT_HERE, [this] { OnBreakpointHere(); });
    OnCommand(ID_DEBUG_TOGGLE_BREAKPOINT, [this] { OnToggleBreakpoint(); });
    OnCommand(ID_DEBUG_EXEC_TO_CARET, [this] { OnExecToCaret(); });
    OnCommand(ID_DEBUG_AT_CARET, [this] { OnAtCaret(); });
    for (UINT nID : {ID_DEBUG_BREAKPOINT_HERE, ID_DEBUG_TOGGLE_BREAKPOINT, ID_DEBUG_EXEC_TO_CARET,
                     ID_DEBUG_AT_CARET})
        OnUpdateCommand(nID, [this](CCmdUI* pUI) { EnableAtCaret(pUI); });

    OnCommand(ID_DEBUG_SHOW_LINE, [this] { OnShowLine(); });
    OnUpdateCommand(ID_DEBUG_SHOW_LINE,
                    [this](CCmdUI* pUI) { pUI->Enable(m_doc.GetCurrentLine() >= 1); });

    RegisterRunFileCommands();
}

void CScriptDocCommands::EnableInRun(CCmdUI* pUI) const
{
    pUI->Enable(!m_doc.GetScriptName().empty() && !m_doc.IsReleased());
}

void CScriptDocCommands::EnableAtCaret(CCmdUI* pUI) const
{
    // Run to cursor and Advance name a line of the debugger's own file.
    const bool bLineHere = m_doc.IsShowingExecutionFile()
        || (pUI->m_nID != ID_DEBUG_EXEC_TO_CARET && pUI->m_nID != ID_DEBUG_AT_CARET);
    pUI->Enable(!m_doc.GetScriptName().empty() && !m_doc.IsReleased() && GetCaretLine() >= 0 && bLineHere);
}

void CScriptDocCommands::Queue(const std::string& strCommand, bool bFollow)
{
    if (m_doc.QueueCommand(strCommand) && bFollow)
        RequestGotoDebuggerLine();
}

void CScriptDocCommands::OnExecToCaret()
{
    const int nCaret = GetCaretLine();
    if (nCaret >= 0)
        Queue(ExecToLineCommand(nCaret + 1), true);
}

void CScriptDocCommands::OnAtCaret()
{
    const int nCaret = GetCaretLine();
    if (nCaret >= 0 && m_doc.QueueCommand(AtLineCommand(nCaret + 1)))
        RequestShowCurrentLine();
}

void CScriptDocCommands::OnShowLine()
{
    m_doc.ShowFile(m_doc.GetScriptName());   // back from browsing another file
    RequestGotoDebuggerLine();
    m_doc.UpdateAllViews(nullptr, HINT_CURRENT_LINE);
}

void CScriptDocCommands::OnConsole()
{
    if (!m_doc.CheckChannel())
        return;
    CModalDialog<CConsoleDlg> dlg(new CConsoleDlg(&m_doc, m_consoleTranscript, AfxGetMainFrame()));
    RunActiveDialog(m_doc, dlg);
}

void CScriptDocCommands::OnBreakpoints()
{
    if (!m_doc.CheckChannel())
        return;
    if (m_doc.HasRunFiles()) {
        CModalDialog<CFileBreakpointsDlg> dlg(new CFileBreakpointsDlg(&m_doc, AfxGetMainFrame()));
        if (RunActiveDialog(m_doc, dlg))
            m_doc.UpdateAllViews(nullptr, HINT_MARGIN);
        return;
    }
    CModalDialog<CBreakpointsDlg> dlg(new CBreakpointsDlg(&m_doc, GetCaretLine(), AfxGetMainFrame()));
    if (RunActiveDialog(m_doc, dlg))
        m_doc.UpdateAllViews(nullptr, HINT_MARGIN);
}

void CScriptDocCommands::OnEvaluate()
{
    if (!m_doc.CheckChannel())
        return;
    CModalDialog<CEvaluateDlg> dlg(new CEvaluateDlg(&m_doc, AfxGetMainFrame()));
    RunActiveDialog(m_doc, dlg);
}

void CScriptDocCommands::OnDebuggerCommand()
{
    if (!m_doc.CheckChannel())
        return;
    CModalDialog<CCommandDlg> dlg(new CCommandDlg(&m_doc, AfxGetMainFrame()));
    RunActiveDialog(m_doc, dlg);
}

void CScriptDocCommands::OnBreakpointHere()
{
    const int nCaret = GetCaretLine();
    if (nCaret < 0 || !m_doc.CheckChannel())
        return;
    std::string strCondition = DEFAULT_CONDITION;
    if (m_doc.HasRunFiles()) {
        OnFileBreakpointHere(nCaret);
        return;
    }
    if (const CSettings* pSettings = GetAppSettings())
        if (const int i = BreakpointIndexAt(*pSettings, nCaret); i >= 0)
            strCondition = pSettings->GetBreakpointCondition(i);
    CModalDialog<CBreakpointPropsDlg> dlg(new CBreakpointPropsDlg(
        &m_doc, CBreakpointPropsDlg::MODE_NEW, m_doc.GetLineCount(), AfxGetMainFrame()));
    dlg->m_nLine = nCaret + 1;
    dlg->m_strCondition = strCondition;
    if (dlg->DoModal() == IDOK && dlg.IsAlive())
        m_doc.QueueCommand(SetBreakpointCommand(dlg->m_nLine, dlg->m_strCondition));
}

void CScriptDocCommands::OnToggleBreakpoint()
{
    const int nCaret = GetCaretLine();
    const CSettings* pSettings = GetAppSettings();
    if (nCaret < 0 || !pSettings || !m_doc.CheckChannel())
        return;
    // With files the debugger says itself what it made of the line (refused, with the reason).
    if (m_doc.HasRunFiles()) {
        m_doc.ToggleShownBreakpoint(nCaret);
        return;
    }
    if (BreakpointIndexAt(*pSettings, nCaret) >= 0) {
        m_doc.QueueCommand(DeleteBreakpointCommand(nCaret + 1));
        return;
    }
    // The debugger would not confirm a breakpoint on a line that cannot take one: ask first, so
    // that the user is told instead of seeing nothing happen.
    if (!m_doc.SendAndWait(CheckLineCommand(nCaret + 1)))
        return;
    const std::string strReply = m_doc.WaitReply();
    if (strReply.empty())
        return;
    if (strReply[0] == '0') {
        if (CDocumentSite* pSite = m_doc.GetSite()) {
            pSite->Beep();
            pSite->ShowBusyMessage(IDS_LINE_CANNOT_BREAK);
        }
        return;
    }
    m_doc.QueueCommand(SetBreakpointCommand(nCaret + 1, DEFAULT_CONDITION));
}

void RegisterScriptDocCommands(CScriptDoc& doc)
{
    doc.SetCommandHandlers(std::make_unique<CScriptDocCommands>(doc));
    doc.SetCallStackHandler(ShowCallStackDialog);
}
