// CGotoLineDlg: the line box and the line handed back on OK.
#include "dialogs/GotoLineDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "ui/NumEdit.h"
#include "ui/SpinButton.h"
#include "ui/WndUtil.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

// Asks for a line number and converts between the caller's 0-based index and the 1-based number
// shown. RunGotoLineDlg passes the address of its caller's variable; OnInitDialog reads the start
// line through it and OnOK writes the choice back before the base class handles OK.
CGotoLineDlg::CGotoLineDlg(int* pLine, int nLineCount, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_pLine(pLine), m_nLineCount(nLineCount),
      m_pLineEdit(new CNumEdit(this)), m_pSpin(new CSpinButton(this))
{
    SetHelpFeatures(HF_ALL);
    setWindowTitle(QStringLiteral("Go to Line"));
    SetCtrlId(m_pLineEdit, IDC_LINE);
    m_pSpin->SetBuddy(m_pLineEdit);
    auto* label = AddLabel(this, QStringLiteral("&Line number:"), m_pLineEdit);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_pLineEdit, 1);
    row->addWidget(m_pSpin);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(AddOkCancel(this));
}

void CGotoLineDlg::OnInitDialog()
{
    // An empty script still gets a valid range; OK then offers line 1.
    const int nMax = std::max(1, m_nLineCount);
    m_pLineEdit->SetRange(1, nMax, 1);
    // Index 41 is shown as 42, and OnOK turns 42 back into 41. A null m_pLine starts the box at 1.
    m_pLineEdit->SetValue((m_pLine ? *m_pLine : 0) + 1);
    m_pLineEdit->selectAll();
    m_pLineEdit->setFocus();
}

void CGotoLineDlg::OnOK()
{
    if (m_pLine)
        *m_pLine = m_pLineEdit->GetValue() - 1;
    CBaseDialog::OnOK();
}

bool RunGotoLineDlg(QWidget* pParent, int& nLine, int nLineCount)
{
    CGotoLineDlg dlg(&nLine, nLineCount, pParent);
    // nLine is written in OnOK alone, so a false result leaves the caller's line unchanged.
    return dlg.DoModal() == IDOK;
}
