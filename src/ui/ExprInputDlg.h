// CExprInputDlg: the small dialog in which an expression is typed for the expression lists.
// OK is enabled only while the edit is not empty; the text goes in and comes out in m_strText.
#pragma once
#include "ui/BaseDialog.h"

class QLineEdit;
class QPushButton;

class CExprInputDlg : public CBaseDialog {
public:
    // Once shown, a single first character is left with the caret after it.
    void setVisible(bool bVisible) override;
    enum : UINT { IDD = 133 };
    enum : int { IDC_EXPRESSION = 1005 };

    // nIDTitle: the string of the window title.
    explicit CExprInputDlg(UINT nIDTitle, QWidget* pParent = nullptr);

    QString m_strText;   // set before DoModal, read after it

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    UINT m_nIDTitle;
    QLineEdit* m_pEdit;
    QPushButton* m_pOK;
};
