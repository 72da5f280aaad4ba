// CConsoleDlg: running a statement through the debugger and streaming its output file.
#include "dialogs/ConsoleDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "platform/StringTable.h"
#include "text/StringOps.h"
#include "ui/HistoryCombo.h"
#include "ui/WndUtil.h"
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

CConsoleDlg::CConsoleDlg(CScriptDoc* pDoc, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_pDoc(pDoc), m_pCommand(new CHistoryCombo(this)),
      m_pOutput(new QTextEdit(this)), m_pRun(AddButton(this, IDC_RUN, QStringLiteral("&Run")))
{
    SetHelpFeatures(HF_ALL);
    setWindowTitle(QStringLiteral("Console"));
    SetCtrlId(m_pCommand, IDC_COMMAND);
    SetCtrlId(m_pOutput, IDC_OUTPUT);
    m_pOutput->setReadOnly(true);
    m_pOutput->setAcceptRichText(false);
    m_pOutput->setLineWrapMode(QTextEdit::NoWrap);
    m_pOutput->setMinimumSize(480, 240);
    m_pRun->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(AddLabel(this, QStringLiteral("&Statement:"), m_pCommand));
    top->addWidget(m_pCommand, 1);
    top->addWidget(m_pRun);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(AddButton(this, IDCANCEL, QStringLiteral("Close")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pOutput, 1);
    layout->addLayout(bottom);

    OnCommand(IDC_RUN, [this] { OnRun(); });
    connect(m_pCommand, &QComboBox::editTextChanged, this, [this] { UpdateRunButton(); });
}

void CConsoleDlg::OnInitDialog()
{
    SetDebuggerFont(m_pCommand);
    SetDebuggerFont(m_pOutput);
    LoadDialogHistory(m_pCommand, kHistorySection);
    m_pOutput->clear();
    UpdateRunButton();
    m_pCommand->setFocus();
}

void CConsoleDlg::UpdateRunButton() { m_pRun->setEnabled(!m_pCommand->currentText().isEmpty()); }

void CConsoleDlg::OnRun()
{
    // A second Run while the first waits would take the first one's reply.
    if (m_bRunning)
        return;
    const QString text = m_pCommand->currentText();
    if (text.isEmpty())
        return;
    RememberInHistory(m_pCommand, text);
    if (!m_pDoc)
        return;
    m_bRunning = true;
    // The wait serves the debugger, which may end the run and close the frame with this dialog.
    const QPointer<CConsoleDlg> self(this);
    CScriptDoc* pDoc = m_pDoc;
    std::string strReply;
    if (pDoc->SendAndWait(DBG_CONSOLE_PREFIX + text.toStdString()) && self)
        strReply = pDoc->WaitReply();
    if (!self)
        return;
    m_bRunning = false;
    if (strReply.empty()) {
        EndDialog(RESULT_LOST);
        return;
    }
    ChopLast(strReply);
    ShowOutputFile(strReply);
    m_pCommand->setFocus();
}

void CConsoleDlg::ShowOutputFile(const std::string& strPath)
{
    // Only a file the document made for this output is read and deleted; a reply naming any
    // other path is ignored.
    if (!m_pDoc || !m_pDoc->TakeTempFile(strPath))
        return;
    const QString path = QFile::decodeName(QByteArray(strPath.data(), qsizetype(strPath.size())));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QByteArray data = file.readAll();
        m_pOutput->setPlainText(BytesToDisplay(std::string(data.constData(), size_t(data.size()))));
        file.close();
    }
    QFile::remove(path);
}
