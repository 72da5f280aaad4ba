// CBreakpointPropsDlg: the controls' start state, the condition check box, and OK with the
// debugger's line check.
#include "dialogs/BreakpointPropsDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "ui/MessageBox.h"
#include "platform/StringTable.h"
#include "ui/NumEdit.h"
#include "ui/SpinButton.h"
#include "ui/WndUtil.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

CBreakpointPropsDlg::CBreakpointPropsDlg(CScriptDoc* pDoc, int nMode, int nMaxLine, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_pDoc(pDoc), m_nMode(nMode), m_nMaxLine(nMaxLine),
      m_pLineEdit(new CNumEdit(this)), m_pSpin(new CSpinButton(this)),
      m_pHasCondition(new QCheckBox(QStringLiteral("&Condition:"), this)),
      m_pCondition(new QLineEdit(this))
{
    SetHelpFeatures(HF_ALL);
    SetCtrlId(m_pLineEdit, IDC_LINE);
    SetCtrlId(m_pHasCondition, IDC_HAS_CONDITION);
    SetCtrlId(m_pCondition, IDC_CONDITION);
    m_pSpin->SetBuddy(m_pLineEdit);
    m_pCondition->setMinimumWidth(280);

    auto* line = new QHBoxLayout;
    line->addWidget(m_pLineEdit, 1);
    line->addWidget(m_pSpin);
    auto* grid = new QGridLayout;
    grid->addWidget(AddLabel(this, QStringLiteral("&Line:"), m_pLineEdit), 0, 0);
    grid->addLayout(line, 0, 1);
    grid->addWidget(m_pHasCondition, 1, 0);
    grid->addWidget(m_pCondition, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(AddOkCancel(this));

    OnCommand(IDC_HAS_CONDITION, [this] { OnHasConditionClicked(); });
}

void CBreakpointPropsDlg::OnInitDialog()
{
    setWindowTitle(LoadQString(m_nMode == MODE_EDIT ? 50061 : 50033));
    // An empty script still gets a valid range; the debugger then refuses the line.
    m_pLineEdit->SetRange(1, std::max(1, m_nMaxLine), 1);
    if (m_nLine > 0)
        m_pLineEdit->SetValue(m_nLine);
    else
        m_pLineEdit->clear();

    const QString condition = m_strCondition == DEFAULT_CONDITION
        ? QString() : QString::fromStdString(m_strCondition);
    const bool bHasCondition = !condition.isEmpty() || m_nMode == MODE_EDIT;
    m_pHasCondition->setChecked(bHasCondition);
    m_pCondition->setText(bHasCondition ? condition : QString());
    m_pCondition->setEnabled(bHasCondition);

    m_pLineEdit->setEnabled(m_nMode != MODE_EDIT);
    if (m_nMode == MODE_EDIT) {
        m_pCondition->setFocus();
        m_pCondition->selectAll();
    } else {
        m_pLineEdit->setFocus();
        m_pLineEdit->selectAll();
    }
}

void CBreakpointPropsDlg::OnHasConditionClicked()
{
    const bool bOn = m_pHasCondition->isChecked();
    m_pCondition->setEnabled(bOn);
    if (bOn) {
        m_pCondition->setFocus();
        m_pCondition->selectAll();
    }
}

void CBreakpointPropsDlg::OnOK()
{
    // A second OK (or a Cancel) while the debugger is asked would run a nested exchange.
    if (m_bChecking)
        return;
    m_nLine = m_pLineEdit->GetValue();
    // An empty condition is stored as no condition: the saved breakpoint list cannot hold an
    // empty entry.
    const std::string strText = m_pCondition->text().toStdString();
    m_strCondition = m_pHasCondition->isChecked() && !strText.empty() ? strText : DEFAULT_CONDITION;
    if (!m_pDoc) {
        EndDialog(IDOK);
        return;
    }
    m_bChecking = true;
    // The wait serves the debugger, which may end the run and close the frame with this dialog.
    const QPointer<CBreakpointPropsDlg> self(this);
    CScriptDoc* pDoc = m_pDoc;
    std::string strReply;
    if (pDoc->SendAndWait(CheckLineCommand(m_nLine)) && self)
        strReply = pDoc->WaitReply();
    if (!self)
        return;
    m_bChecking = false;
    if (strReply.empty()) {
        EndDialog(RESULT_LOST);
        return;
    }
    if (strReply[0] == '0') {
        AfxMessageBox(FormatString1(50001, QString::number(m_nLine)), MB_OK | MB_ICONEXCLAMATION, 50001);
        return;
    }
    EndDialog(IDOK);
}

void CBreakpointPropsDlg::OnCancel()
{
    if (!m_bChecking)
        CBaseDialog::OnCancel();
}
