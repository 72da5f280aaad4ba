// CCommandDlg: a raw debugger command typed into a history box and queued exactly as typed.
// Shown modally while the document points to it; it closes whether or not the command was
// taken (a refused command has already been signalled).
#pragma once
#include "doc/DebugDialog.h"
#include "ui/BaseDialog.h"

class CHistoryCombo;
class CScriptDoc;

class CCommandDlg : public CBaseDialog, public CDebugDialog {
public:
    enum : UINT { IDD = 145 };
    enum : int { IDC_COMMAND = 1064 };
    static constexpr const char* kHistorySection = "CommandHistory";   // stored in the profile

    // pDoc: the owning document (not owned).
    explicit CCommandDlg(CScriptDoc* pDoc, QWidget* pParent = nullptr);

    CHistoryCombo* GetCommandBox() const { return m_pCommand; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    CScriptDoc* m_pDoc;
    CHistoryCombo* m_pCommand;
};
