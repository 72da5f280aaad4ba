// CExprInputDlg: the edit, OK enabling, and the text in and out.
#include "ui/ExprInputDlg.h"
#include "platform/StringTable.h"
#include "ui/WndUtil.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CExprInputDlg::CExprInputDlg(UINT nIDTitle, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_nIDTitle(nIDTitle), m_pEdit(new QLineEdit(this)),
      m_pOK(new QPushButton(QStringLiteral("OK"), this))
{
    SetHelpFeatures(HF_ALL);
    auto* label = new QLabel(QStringLiteral("&Expression:"), this);
    label->setBuddy(m_pEdit);
    SetCtrlId(label, IDC_STATIC);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetCtrlId(m_pEdit, IDC_EXPRESSION);
    SetCtrlId(m_pOK, IDOK);
    SetCtrlId(cancel, IDCANCEL);
    m_pOK->setDefault(true);
    m_pEdit->setMinimumWidth(320);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pOK);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pEdit);
    layout->addLayout(buttons);
    connect(m_pEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_pOK->setEnabled(!text.isEmpty()); });
}

void CExprInputDlg::OnInitDialog()
{
    setWindowTitle(LoadQString(m_nIDTitle));
    m_pEdit->setText(m_strText);
    m_pEdit->setFocus();
    m_pOK->setEnabled(!m_pEdit->text().isEmpty());
}

void CExprInputDlg::setVisible(bool bVisible)
{
    CBaseDialog::setVisible(bVisible);
    // An insertion started by typing a character: the caret goes after it. Done once shown,
    // because the dialog's first focus selects the whole text.
    if (bVisible && m_pEdit->text().size() == 1) {
        m_pEdit->deselect();
        m_pEdit->setCursorPosition(1);
    }
}

void CExprInputDlg::OnOK()
{
    m_strText = m_pEdit->text();
    CBaseDialog::OnOK();
}
