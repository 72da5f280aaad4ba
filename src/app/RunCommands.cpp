// The run commands: each one's handler and update, and Go taken only after the end.
#include "app/RunCommands.h"
#include "app/ScriptApp.h"
#include "res/Resource.h"
#include "settings/Settings.h"

CRunCommands::CRunCommands(CScriptApp& app) : m_app(app)
{
    OnCommand(ID_FILE_DEBUG_SCRIPT, [this] { m_app.OnDebugScript(); });
    OnCommand(ID_DEBUG_STOP, [this] { m_app.StopRun(); });
    OnUpdateCommand(ID_DEBUG_STOP, [this](CCmdUI* pUI) { pUI->Enable(m_app.CanStop()); });
    OnCommand(ID_DEBUG_RESTART, [this] { m_app.RestartRun(); });
    OnUpdateCommand(ID_DEBUG_RESTART, [this](CCmdUI* pUI) { pUI->Enable(m_app.CanRestart()); });
    OnCommandRange(ID_FILE_RECENT_RUN_FIRST, ID_FILE_RECENT_RUN_LAST,
                   [this](UINT nID) { m_app.StartRecentRun(int(nID - ID_FILE_RECENT_RUN_FIRST)); });
    OnUpdateCommandRange(ID_FILE_RECENT_RUN_FIRST, ID_FILE_RECENT_RUN_LAST, [](CCmdUI* pUI) {
        const CSettings* pSettings = GetAppSettings();
        pUI->Enable(pSettings && int(pUI->m_nID - ID_FILE_RECENT_RUN_FIRST) < pSettings->GetRunHistory().GetCount());
    });
}

bool CRunCommands::OnCmdMsg(UINT nID, CCmdUI* pUI)
{
    if (nID != ID_DEBUG_EXEC_1)
        return CCmdTarget::OnCmdMsg(nID, pUI);
    if (!m_app.CanRunAgain())
        return false;
    if (pUI)
        pUI->Enable(true);
    else
        m_app.RestartRun();
    return true;
}

bool CRunCommands::HasCommandHandler(UINT nID) const
{
    return nID == ID_DEBUG_EXEC_1 ? m_app.CanRunAgain() : CCmdTarget::HasCommandHandler(nID);
}
