// CScriptApp's runs that the window starts: beginning one (terminal, channel, perl), ending it
// (the quit, else perl is ended), starting the next once nothing of the last is left, the
// Output pane's side of the terminal, and what the frame says at the end.
#include "app/FrameDocumentSite.h"
#include "app/MainFrame.h"
#include "app/PseudoTerminal.h"
#include "app/ScriptApp.h"
#include "app/RunCommands.h"
#include "app/ScriptLauncher.h"
#include "channel/ChannelServer.h"
#include "dialogs/DebugScriptDlg.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "platform/StringTable.h"
#include "settings/Settings.h"
#include "ui/MessageBox.h"
#include "views/OutputPane.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>

namespace {
constexpr UINT IDS_STATE_ENDED = 50092;
constexpr UINT IDS_RUN_STARTED = 50141, IDS_RUN_EXITED = 50142, IDS_RUN_SIGNALLED = 50143;
constexpr UINT IDS_OUTPUT_ELSEWHERE = 50144;
constexpr UINT IDS_ENDED_BEFORE_START = 50145;
constexpr UINT IDS_STATE_STARTING = 50146, IDS_SAY_STARTING = 50147;
constexpr UINT IDS_SAY_EXITED = 50148, IDS_SAY_SIGNALLED = 50149;
constexpr UINT IDS_END_BUSY_RUN = 50150;
constexpr UINT IDS_CANNOT_START = 50151;
constexpr UINT IDS_STOPPING = 50161;
constexpr int kRetryMs = 50;                          // a wait still on the stack: try again then
constexpr qsizetype kMaxEarlyOutput = 1024 * 1024;    // bytes kept before the frame exists
constexpr int kDefaultColumns = 80, kDefaultRows = 24, kMinColumns = 20;

// The run as the Output pane names it: the script and its arguments.
QString DescribeRun(const CRunSettings& run)
{
    return run.arguments.isEmpty() ? run.strProgram
                                   : run.strProgram + u' ' + CRunSettings::JoinArguments(run.arguments);
}
}

bool CScriptApp::IsChannelOpen() const
{
    return m_pServer && m_pServer->GetTarget() && !m_pServer->IsEnded();
}

bool CScriptApp::IsPerlRunning() const { return m_pLauncher && m_pLauncher->IsRunning(); }

bool CScriptApp::IsRunOver() const { return !IsPerlRunning() && !IsChannelOpen(); }

bool CScriptApp::CanStop() const { return m_bOwnRun && !IsRunOver(); }

bool CScriptApp::CanRunAgain() const
{
    return m_bOwnRun && !m_pendingRun
        && (IsRunOver() || m_bReleased || (m_pDoc && m_pDoc->GetRunState() == RunState::Ended));
}

int CScriptApp::ExitStatus() const
{
    return m_pLauncher && m_pLauncher->ExitStatus() >= 0 ? m_pLauncher->ExitStatus() : 0;
}

bool CScriptApp::StartRun(const CRunSettings& settings, bool bAsk)
{
    if (IsRunOver()) {
        m_pendingRun = settings;
        m_startTimer.start(0);
        return true;
    }
    if (bAsk && IsChannelOpen() && !m_pDoc->CanQueue()
        && AfxMessageBox(IDS_END_BUSY_RUN, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    m_pendingRun = settings;
    if (!m_bStopping)
        EndCurrentRun();
    return true;
}

void CScriptApp::StopRun()
{
    if (!CanStop())
        return;
    m_pendingRun.reset();
    // Asked again while the quit is on its way: the user will not wait.
    if (m_bStopping && IsPerlRunning())
        m_pLauncher->Terminate(kTerminateGraceMs);
    else
        EndCurrentRun();
}

void CScriptApp::RestartRun()
{
    if (CanRestart())
        StartRun(m_runSettings, false);
}

void CScriptApp::OnDebugScript()
{
    if (!m_pFrame || !m_pSettings)
        return;
    CRunHistory& history = m_pSettings->GetRunHistory();
    CRunSettings initial;
    if (m_bOwnRun) {
        initial = m_runSettings;
    } else if (m_pDoc && !m_pDoc->GetFilePath().IsEmpty()) {
        // The script the debugger started from a terminal, as it was last run here, if it was.
        const QString strPath = QString::fromStdString(m_pDoc->GetFilePath().GetString());
        const CRunSettings* pKnown = history.Find(strPath);
        initial = pKnown ? *pKnown : CRunSettings();
        if (!pKnown) {
            initial.strProgram = QFileInfo(strPath).fileName();
            initial.strDirectory = QFileInfo(strPath).absolutePath();
        }
    }
    CRunSettings chosen;
    if (RunDebugScriptDlg(m_pFrame, initial, &history, chosen))
        StartRun(chosen);
}

void CScriptApp::StartRecentRun(int nIndex)
{
    if (!m_pSettings || nIndex < 0 || nIndex >= m_pSettings->GetRunHistory().GetCount())
        return;
    const CRunSettings run = m_pSettings->GetRunHistory().Get(nIndex);
    StartRun(run);
}

void CScriptApp::EndCurrentRun()
{
    m_bStopping = true;
    if (IsChannelOpen() && m_pDoc->CanQueue()) {
        // The debugger releases the document and ends the script, its END blocks included.
        m_pDoc->QueueCommand(DBG_QUIT);
        if (IsPerlRunning())
            m_quitTimer.start(kQuitGraceMs);
    } else if (IsPerlRunning()) {
        m_pLauncher->Terminate(kTerminateGraceMs);
    } else if (IsChannelOpen()) {
        AbandonChannel();
    }
    if (m_pFrame) {
        m_pFrame->ShowBusyMessage(IDS_STOPPING);
        m_pFrame->UpdateAllCommands();
    }
    if (IsRunOver())
        RunOver();
}

void CScriptApp::OnQuitTimeout()
{
    if (IsPerlRunning())
        m_pLauncher->Terminate(kTerminateGraceMs);
}

void CScriptApp::AbandonChannel()
{
    // The waits end at once; the server goes (it is not serving a request: the user's command
    // that got here could not have run inside one), and the debugger, finding its channel
    // closed, lets the script run on.
    if (m_pDoc)
        m_pDoc->OnChannelReleased();
    CloseModalDialogs();
    m_pServer.reset();
    m_bReleased = true;
}

void CScriptApp::RunOver()
{
    m_quitTimer.stop();
    if (m_pendingRun) {
        m_startTimer.start(0);
        return;
    }
    if (m_pFrame)
        m_pFrame->ClearBusyMessage();
    ShowEndedState();
}

void CScriptApp::StartPendingRun()
{
    if (!m_pendingRun || !IsRunOver())
        return;
    // A wait of the document ends once the event that ended the run has been handled.
    if (m_pDoc && m_pDoc->IsWaiting()) {
        m_startTimer.start(kRetryMs);
        return;
    }
    const CRunSettings run = *m_pendingRun;
    m_pendingRun.reset();
    QString strError;
    if (BeginRun(run, &strError))
        return;
    if (m_pFrame) {
        m_pFrame->GetOutputPane()->AppendNote(FormatString1(IDS_CANNOT_START, strError));
        m_pFrame->GetOutputPane()->SetInputEnabled(false);
        m_pFrame->ShowRunState(LoadQString(IDS_STATE_ENDED), FormatString1(IDS_CANNOT_START, strError));
        m_pFrame->UpdateAllCommands();
    }
    AfxMessageBox(FormatString1(IDS_CANNOT_START, strError), MB_OK | MB_ICONEXCLAMATION);
}

bool CScriptApp::BeginRun(const CRunSettings& settings, QString* pError)
{
    // Nothing of the last run is left: its channel has ended and its perl has gone.
    m_pServer.reset();
    if (m_pLauncher)
        m_pLauncher.release()->deleteLater();   // its finished signal may still be on the stack
    m_pTerminal.reset();
    m_quitTimer.stop();
    m_bReleased = false;
    m_bStopping = false;
    m_bOwnRun = true;
    m_pSite->SetRunsAgain(true);
    m_runSettings = settings;
    if (m_pSettings)
        m_pSettings->GetRunHistory().Record(settings);
    if (m_pDoc)
        m_pDoc->BeginRun();

    COutputPane* pPane = m_pFrame ? m_pFrame->GetOutputPane() : nullptr;
    int nColumns = kDefaultColumns, nRows = kDefaultRows;
    if (pPane && pPane->isVisible()) {
        const QPlainTextEdit* pText = pPane->GetTextView();
        const QFontMetrics metrics(pText->font());
        const int nFit = pText->viewport()->width() / std::max(1, metrics.averageCharWidth());
        if (nFit >= kMinColumns) {
            nColumns = nFit;
            nRows = std::max(1, pText->viewport()->height() / std::max(1, metrics.lineSpacing()));
        }
    }
    m_pTerminal = std::make_unique<CPseudoTerminal>();
    QString strTerminalError;
    if (m_pTerminal->Open(nColumns, nRows, &strTerminalError)) {
        m_pTerminal->m_fnOutput = [this](const QByteArray& bytes) { OnTerminalOutput(bytes); };
    } else {
        std::fprintf(stderr, "perlscope: %s: the script uses this terminal\n", qPrintable(strTerminalError));
        m_pTerminal.reset();
    }
    m_pLauncher = std::make_unique<CScriptLauncher>();
    m_pLauncher->m_fnFinished = [this] { OnScriptEnded(); };
    const QString strChannel = m_pLauncher->PrepareChannel(pError);
    if (strChannel.isEmpty())
        return false;
    NewServer();
    if (!m_pServer->Listen(strChannel, pError))
        return false;
    if (m_pFrame) {
        m_pFrame->ClearBusyMessage();
        m_pFrame->GiveQuitKeyToStop(true);
        pPane->AppendNote(FormatString1(IDS_RUN_STARTED, DescribeRun(settings)));
        m_pFrame->ShowRunState(LoadQString(IDS_STATE_STARTING),
                               FormatString1(IDS_SAY_STARTING, settings.strProgram));
    }
    if (!m_pLauncher->Start(settings, m_pTerminal.get(), pError))
        return false;
    if (pPane)
        pPane->SetInputEnabled(m_pTerminal != nullptr);
    if (m_pFrame)
        m_pFrame->UpdateAllCommands();
    return true;
}

void CScriptApp::OnScriptEnded()
{
    if (m_pTerminal)
        m_pTerminal->Drain();
    // The first run never connected: nothing else will. Say so (with what perl wrote, which
    // says why) and end with its status.
    if (!m_pDoc) {
        std::fwrite(m_earlyOutput.constData(), 1, size_t(m_earlyOutput.size()), stderr);
        std::fprintf(stderr, "perlscope: perl ended (status %d) before the debug run started\n",
                     m_pLauncher->ExitStatus());
        QCoreApplication::exit(m_pLauncher->ExitStatus() == 0 ? 1 : m_pLauncher->ExitStatus());
        return;
    }
    if (COutputPane* pPane = m_pFrame ? m_pFrame->GetOutputPane() : nullptr) {
        const QString strName = QFileInfo(m_runSettings.strProgram).fileName();
        pPane->AppendNote(m_pLauncher->ExitSignal()
                              ? FormatString2(IDS_RUN_SIGNALLED, strName, QString::number(m_pLauncher->ExitSignal()))
                              : FormatString2(IDS_RUN_EXITED, strName, QString::number(ExitStatus())));
        pPane->SetInputEnabled(false);
    }
    if (IsChannelOpen())
        return;   // its end follows, to OnReleased
    if (m_bReleased && (m_bClosing || (m_pDoc->WasQuitTaken() && !m_bStopping))) {
        QCoreApplication::exit(ExitStatus());
        return;
    }
    RunOver();
}

void CScriptApp::ShowEndedState()
{
    if (!m_pFrame || !m_bOwnRun || IsPerlRunning() || !m_pLauncher)
        return;   // a run started elsewhere: the document's state stays as the debugger left it
    QString strSentence;
    if (!m_pServer || !m_pServer->GetTarget())
        strSentence = FormatString1(IDS_ENDED_BEFORE_START, QString::number(ExitStatus()));
    else if (m_pLauncher->ExitSignal())
        strSentence = FormatString1(IDS_SAY_SIGNALLED, QString::number(m_pLauncher->ExitSignal()));
    else
        strSentence = FormatString1(IDS_SAY_EXITED, QString::number(ExitStatus()));
    m_pFrame->ShowRunState(LoadQString(IDS_STATE_ENDED), strSentence);
    m_pFrame->UpdateAllCommands();
}

void CScriptApp::SetUpOutputPane()
{
    COutputPane* pPane = m_pFrame->GetOutputPane();
    pPane->m_fnInput = [this](const QByteArray& bytes) {
        if (m_pTerminal)
            m_pTerminal->Write(bytes);
    };
    pPane->m_fnEndOfInput = [this] {
        if (m_pTerminal)
            m_pTerminal->SendEndOfFile();
    };
    m_pFrame->SetRunTarget(m_pRunCommands.get());
    m_pFrame->GiveQuitKeyToStop(m_bOwnRun);
    if (!m_bOwnRun) {
        pPane->AppendNote(LoadQString(IDS_OUTPUT_ELSEWHERE));
        return;
    }
    pPane->AppendNote(FormatString1(IDS_RUN_STARTED, DescribeRun(m_runSettings)));
    pPane->AppendOutput(m_earlyOutput);
    m_earlyOutput.clear();
    pPane->SetInputEnabled(m_pTerminal && IsPerlRunning());
}

void CScriptApp::OnTerminalOutput(const QByteArray& bytes)
{
    if (m_pFrame) {
        m_pFrame->GetOutputPane()->AppendOutput(bytes);
        return;
    }
    m_earlyOutput += bytes;
    if (m_earlyOutput.size() > kMaxEarlyOutput)
        m_earlyOutput.remove(0, m_earlyOutput.size() - kMaxEarlyOutput);
}
