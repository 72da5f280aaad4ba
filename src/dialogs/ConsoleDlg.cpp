// CConsoleDlg: running a statement or an expression through the debugger, adding what it gave to
// the transcript, and the input line's history.
#include "dialogs/ConsoleDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "platform/StringTable.h"
#include "settings/Settings.h"
#include "text/StringOps.h"
#include "ui/WndUtil.h"
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Runs what is typed into the input line and shows the exchange. OnRun echoes the statement, sends
// it and waits; the reply is either a value to show or the path of a file holding the output. New
// lines go into the transcript first and ShowLastLines then copies them to the view, so a console
// opened later can rebuild its view from the transcript. m_bRunning marks the wait, during which
// Break may act and a second Run may not. The dialog can be destroyed in that wait, so its members
// are used afterwards only if a guard pointer still holds.
constexpr UINT IDS_BREAK_BUTTON = 50213;
// Lives as long as the program, so History can return a reference to it when there are no
// settings.
const std::vector<std::string> kNoHistory;

const std::vector<std::string>& History()
{
    const CSettings* pSettings = GetAppSettings();
    return pSettings ? pSettings->GetConsoleHistory() : kNoHistory;
}

// How a transcript line of a kind is drawn: statements bold, values italic.
QTextCharFormat FormatOf(CConsoleTranscript::Kind kind)
{
    QTextCharFormat format;
    if (kind == CConsoleTranscript::ctCommand)
        format.setFontWeight(QFont::Bold);
    else if (kind == CConsoleTranscript::ctValue)
        format.setFontItalic(true);
    // Output lines match neither case and keep the default format.
    return format;
}
}

CConsoleDlg::CConsoleDlg(CScriptDoc* pDoc, CConsoleTranscript& transcript, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_pDoc(pDoc), m_transcript(transcript),
      m_pCommand(new QLineEdit(this)), m_pOutput(new QTextEdit(this)),
      m_pRun(AddButton(this, IDC_RUN, QStringLiteral("&Run"))),
      m_pBreak(AddButton(this, IDC_BREAK, LoadQString(IDS_BREAK_BUTTON)))
{
    SetHelpFeatures(HF_ALL);
    setWindowTitle(QStringLiteral("Console"));
    SetCtrlId(m_pCommand, IDC_COMMAND);
    SetCtrlId(m_pOutput, IDC_OUTPUT);
    m_pOutput->setReadOnly(true);
    m_pOutput->setAcceptRichText(false);
    m_pOutput->setLineWrapMode(QTextEdit::NoWrap);
    m_pOutput->setUndoRedoEnabled(false);
    // The same limit as the transcript's, so the view drops its oldest lines in step with it.
    m_pOutput->document()->setMaximumBlockCount(CConsoleTranscript::kMaxLines);
    m_pOutput->setMinimumSize(480, 240);
    // Makes Enter in the input line run the statement.
    m_pRun->setDefault(true);
    m_pBreak->setAutoDefault(false);
    m_pBreak->setEnabled(false);
    m_pCommand->installEventFilter(this);

    auto* input = new QHBoxLayout;
    input->addWidget(AddLabel(this, QStringLiteral("&Statement:"), m_pCommand));
    input->addWidget(m_pCommand, 1);
    input->addWidget(m_pRun);
    input->addWidget(m_pBreak);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(AddButton(this, IDC_CLEAR, QStringLiteral("C&lear")));
    bottom->addStretch(1);
    bottom->addWidget(AddButton(this, IDCANCEL, QStringLiteral("Close")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pOutput, 1);
    layout->addLayout(input);
    layout->addLayout(bottom);

    OnCommand(IDC_RUN, [this] { OnRun(); });
    OnCommand(IDC_BREAK, [this] { OnBreak(); });
    OnCommand(IDC_CLEAR, [this] { OnClear(); });
    connect(m_pCommand, &QLineEdit::textChanged, this, [this] { UpdateRunButton(); });
}

void CConsoleDlg::OnInitDialog()
{
    SetDebuggerFont(m_pCommand);
    SetDebuggerFont(m_pOutput);
    m_pOutput->clear();
    // Reset together with the view, or the first line would be put below an empty block.
    m_nViewLines = 0;
    ShowLastLines(int(m_transcript.GetLines().size()));
    // An index equal to the history's size stands for the text being typed, one step past the
    // newest entry.
    m_nHistory = int(History().size());
    UpdateRunButton();
    m_pCommand->setFocus();
}

bool CConsoleDlg::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject == m_pCommand && pEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(pEvent)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepHistory(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return CBaseDialog::eventFilter(pObject, pEvent);
}

void CConsoleDlg::StepHistory(int nStep)
{
    const std::vector<std::string>& history = History();
    // The history may have changed under the index (another console, a new script).
    const int nSize = int(history.size());
    const int nFrom = std::min(m_nHistory, nSize);
    // With three entries the typed text is position 3: Up goes to entry 2, the newest, and Down
    // from there returns to 3. Up at 0 and Down at 3 do nothing.
    const int nTo = nFrom + nStep;
    if (nTo < 0 || nTo > nSize)
        return;
    // Only text at the typing position is kept; changes made to a recalled entry are lost on the
    // next step.
    if (nFrom == nSize)
        m_strTyped = m_pCommand->text();
    m_nHistory = nTo;
    m_pCommand->setText(nTo == nSize ? m_strTyped : QString::fromStdString(history[size_t(nTo)]));
}

void CConsoleDlg::UpdateRunButton() { m_pRun->setEnabled(!m_pCommand->text().isEmpty()); }

void CConsoleDlg::ShowLastLines(int nLines)
{
    const std::deque<CConsoleTranscript::Line>& lines = m_transcript.GetLines();
    // AddText can report more lines than the transcript keeps: after 12000 lines of output only
    // 10000 are left, and going back further from the end would leave the deque.
    nLines = std::min(nLines, int(lines.size()));
    QTextCursor cursor(m_pOutput->document());
    cursor.movePosition(QTextCursor::End);
    for (auto it = lines.end() - nLines; it != lines.end(); ++it) {
        // The empty view has one empty block, which takes the first line.
        if (m_nViewLines++ > 0)
            cursor.insertBlock();
        cursor.insertText(it->text, FormatOf(it->kind));
    }
    // The text was inserted through a separate cursor, so the view's own cursor has to be moved to
    // the end to scroll there.
    m_pOutput->moveCursor(QTextCursor::End);
    m_pOutput->ensureCursorVisible();
}

void CConsoleDlg::OnClear()
{
    // Transcript and view are emptied together, otherwise the old lines would return when the
    // console is next opened. The statement history is kept.
    m_transcript.Clear();
    m_pOutput->clear();
    m_nViewLines = 0;
    m_pCommand->setFocus();
}

void CConsoleDlg::OnRun()
{
    // A second Run while the first waits would take the first one's reply.
    if (m_bRunning)
        return;
    const QString text = m_pCommand->text();
    if (text.isEmpty())
        return;
    if (CSettings* pSettings = GetAppSettings())
        pSettings->AddConsoleHistory(text.toStdString());
    // Set after the statement was added, so that Up starts again from the newest entry.
    m_nHistory = int(History().size());
    m_strTyped.clear();
    // Also disables Run through textChanged until something new is typed.
    m_pCommand->clear();
    m_transcript.AddLine(CConsoleTranscript::ctCommand, QLatin1String(kEchoPrefix) + text);
    ShowLastLines(1);
    if (!m_pDoc)
        return;
    // "=$x+1" sends "$x+1" after the evaluation prefix, whereas "print 1" is sent whole after the
    // console prefix.
    const bool bExpression = text.startsWith(QLatin1Char(kExpressionMark));
    const std::string strCommand = bExpression ? DBG_EVAL_PREFIX + text.mid(1).toStdString()
                                               : DBG_CONSOLE_PREFIX + text.toStdString();
    m_bRunning = true;
    m_pBreak->setEnabled(true);
    // The wait serves the debugger, which may end the run and close the frame with this dialog.
    const QPointer<CConsoleDlg> self(this);
    CScriptDoc* pDoc = m_pDoc;
    std::string strReply;
    // The dialog may be gone after either call, so self is tested between them and once more
    // before any member is used.
    if (pDoc->SendAndWait(strCommand) && self)
        strReply = pDoc->WaitReply();
    if (!self)
        return;
    m_bRunning = false;
    m_pBreak->setEnabled(false);
    // Covers both a failed send and a wait that brought no answer; either way the console closes.
    if (strReply.empty()) {
        EndDialog(RESULT_LOST);
        return;
    }
    ChopLast(strReply);
    if (bExpression) {
        m_transcript.AddLine(CConsoleTranscript::ctValue, BytesToDisplay(strReply));
        ShowLastLines(1);
    } else {
        ShowOutputFile(strReply);
    }
    m_pCommand->setFocus();
}

// Called while OnRun is still waiting further up the stack, so it only queues the command and
// leaves the reply and the button states to OnRun.
void CConsoleDlg::OnBreak()
{
    // The statement's evaluation ends and it replies as usual, which ends Run's wait.
    if (m_bRunning && m_pDoc)
        m_pDoc->QueueCommand(DBG_CMD_32818);
}

void CConsoleDlg::ShowOutputFile(const std::string& strPath)
{
    // Only a file the document made for this output is read and deleted; a reply naming any
    // other path is ignored.
    if (!m_pDoc || !m_pDoc->TakeTempFile(strPath))
        return;
    // Decoded as a file name rather than with BytesToDisplay, since the result must name the file
    // on disk and not just be readable.
    const QString path = QFile::decodeName(QByteArray(strPath.data(), qsizetype(strPath.size())));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QByteArray data = file.readAll();
        const QString text = BytesToDisplay(std::string(data.constData(), size_t(data.size())));
        // AddText returns how many lines it added, so exactly the new output is shown.
        ShowLastLines(m_transcript.AddText(CConsoleTranscript::ctOutput, text));
        file.close();
    }
    QFile::remove(path);
}
