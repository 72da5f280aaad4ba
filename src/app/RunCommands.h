// CRunCommands: the commands of the runs the window starts, offered before the active view: File
// > Debug script and Recent runs, Debug > Stop and Restart, and Go once a run the window started
// has ended (Go then starts it again). Every other command passes on down the chain, and so
// does Go while the script can still run.
#pragma once
#include "platform/CmdTarget.h"

class CScriptApp;

class CRunCommands : public CCmdTarget {
public:
    explicit CRunCommands(CScriptApp& app);   // app: not owned, outlives this
    bool OnCmdMsg(UINT nID, CCmdUI* pUI) override;
    bool HasCommandHandler(UINT nID) const override;

private:
    CScriptApp& m_app;
};
