// CBreakpointPropsDlg: the line and condition of one breakpoint, new (mode 0) or being edited
// (mode 1). OK first asks the debugger whether the line can take a breakpoint and stays open
// when it cannot. The dialog itself sets nothing: its caller queues the breakpoint.
#pragma once
#include "ui/BaseDialog.h"
#include <string>

class CNumEdit;
class CScriptDoc;
class CSpinButton;
class QCheckBox;
class QLineEdit;

class CBreakpointPropsDlg : public CBaseDialog {
public:
    enum : UINT { IDD = 138 };
    enum : int { IDC_CONDITION = 1024, IDC_HAS_CONDITION = 1025, IDC_LINE = 1027 };
    enum : int { MODE_NEW = 0, MODE_EDIT = 1 };
    // EndDialog result when the check with the debugger was lost or had no answer.
    static constexpr int RESULT_LOST = -1;

    // pDoc: the document whose debugger checks the line (not owned; none: every line is taken).
    CBreakpointPropsDlg(CScriptDoc* pDoc, int nMode, int nMaxLine, QWidget* pParent = nullptr);

    // Set before DoModal, read after IDOK. The line is 1-based (0 or less: the box starts
    // empty). After IDOK the condition is never empty: no condition is DEFAULT_CONDITION.
    int m_nLine = 0;
    std::string m_strCondition;

    CNumEdit* GetLineEdit() const { return m_pLineEdit; }
    QLineEdit* GetConditionEdit() const { return m_pCondition; }
    QCheckBox* GetConditionCheck() const { return m_pHasCondition; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnHasConditionClicked();

    CScriptDoc* m_pDoc;
    int m_nMode;
    int m_nMaxLine;
    bool m_bChecking = false;   // OK is waiting for the debugger's answer
    CNumEdit* m_pLineEdit;
    CSpinButton* m_pSpin;
    QCheckBox* m_pHasCondition;
    QLineEdit* m_pCondition;
};
