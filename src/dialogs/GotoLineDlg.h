// CGotoLineDlg: the go-to-line dialog of the script pane: a line number box with spin buttons
// offering 1 .. the line count. The caller's line (0-based) goes in and, on OK, comes back.
#pragma once
#include "ui/BaseDialog.h"

class CNumEdit;
class CSpinButton;

class CGotoLineDlg : public CBaseDialog {
public:
    enum : UINT { IDD = 137 };
    enum : int { IDC_LINE = 1022 };

    // pLine: the caller's 0-based line (not owned; read at start, written on OK). nLineCount:
    // the number of lines of the script.
    CGotoLineDlg(int* pLine, int nLineCount, QWidget* pParent = nullptr);

    CNumEdit* GetLineEdit() const { return m_pLineEdit; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    int* m_pLine;
    int m_nLineCount;
    CNumEdit* m_pLineEdit;
    CSpinButton* m_pSpin;
};

// Runs the dialog on nLine (0-based, the chosen line on OK) of nLineCount lines; true on OK.
// The script view's Go to line command opens it through this.
bool RunGotoLineDlg(QWidget* pParent, int& nLine, int nLineCount);
