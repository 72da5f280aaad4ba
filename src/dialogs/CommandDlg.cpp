// CCommandDlg: the command box and OK.
#include "dialogs/CommandDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "doc/ScriptDoc.h"
#include "ui/HistoryCombo.h"
#include "ui/WndUtil.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Takes one command from a history box and passes it to the document's queue: OnInitDialog loads
// the earlier commands, and OnOK saves the new one, queues it and closes the dialog.
CCommandDlg::CCommandDlg(CScriptDoc* pDoc, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_pDoc(pDoc), m_pCommand(new CHistoryCombo(this))
{
    SetHelpFeatures(HF_ALL);
    setWindowTitle(QStringLiteral("Debugger Command"));
    SetCtrlId(m_pCommand, IDC_COMMAND);
    m_pCommand->setMinimumWidth(360);
    auto* row = new QHBoxLayout;
    row->addWidget(AddLabel(this, QStringLiteral("&Command:"), m_pCommand));
    row->addWidget(m_pCommand, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(AddOkCancel(this));
}

void CCommandDlg::OnInitDialog()
{
    LoadDialogHistory(m_pCommand, kHistorySection);
    m_pCommand->setFocus();
}

void CCommandDlg::OnOK()
{
    const QString text = m_pCommand->currentText();
    // An empty command leaves the dialog open.
    if (text.isEmpty())
        return;
    // Saved before queuing, so the text is remembered even when there is no document to take it.
    RememberInHistory(m_pCommand, text);
    if (m_pDoc)
        m_pDoc->QueueCommand(text.toStdString());
    EndDialog(IDOK);
}
