// Start-up, the document's creation on the debugger's first request, release and the end.
#include "app/ScriptApp.h"
#include "app/MainFrame.h"
#include "app/FirstPaintReport.h"
#include "app/Registration.h"
#include "app/ScreenshotView.h"
#include "app/PseudoTerminal.h"
#include "app/RunCommands.h"
#include "app/ScriptLauncher.h"
#include "app/Splash.h"
#include "channel/ChannelServer.h"
#include "channel/TcpGate.h"
#include "app/FrameDocumentSite.h"
#include "dialogs/GotoLineDlg.h"
#include "dialogs/ScriptDocCommands.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "ui/Help.h"
#include "ui/MessageBox.h"
#include "platform/MessagePump.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "dialogs/OptionsSheet.h"
#include "settings/Settings.h"
#include "dialogs/ToolsDlg.h"
#include "app/ToolsMenu.h"
#include "ui/AboutDlg.h"
#include "views/OutputPane.h"
#include "views/ScriptView.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHostAddress>
#include <QTimer>
#include <cstdio>

CScriptApp::CScriptApp()
    : m_pSite(std::make_unique<CFrameDocumentSite>()), m_pRunCommands(std::make_unique<CRunCommands>(*this))
{
    m_startTimer.setSingleShot(true);
    QObject::connect(&m_startTimer, &QTimer::timeout, [this] { StartPendingRun(); });
    m_quitTimer.setSingleShot(true);
    QObject::connect(&m_quitTimer, &QTimer::timeout, [this] { OnQuitTimeout(); });
    OnCommand(ID_APP_ABOUT, [] {
        CAboutDlg dlg;
        dlg.exec();
    });
    OnCommand(ID_APP_OPTIONS, [this] { OnOptions(); });
    OnCommand(ID_TOOLS_CUSTOMIZE, [this] {
        CSettings* s = GetAppSettings();
        if (s && s->GetToolList() && s->GetToolMacros()) {
            CToolsDlg dlg(s->GetToolList(), s->GetToolMacros(), m_pFrame);
            dlg.DoModal();
        }
    });
    OnCommandRange(ID_TOOL_FIRST, ID_TOOL_LAST, [this](UINT nID) { OnTool(nID); });
    OnUpdateCommandRange(ID_TOOL_FIRST, ID_TOOL_LAST, [](CCmdUI* pUI) {
        CSettings* s = GetAppSettings();
        if (s && s->GetToolList())
            UpdateMenu(*s->GetToolList(), pUI, 0);
        else
            pUI->Enable(false);
    });
    OnCommand(ID_HELP_INDEX, [] { AfxWinHelp(0, HELP_FINDER); });
    OnCommand(ID_APP_EXIT, [this] {
        if (m_pFrame)
            m_pFrame->close();
    });
}

CScriptApp::~CScriptApp()
{
    // A run started here ends with the application: perl first (nothing is told of its end any
    // more), then its terminal.
    if (m_pLauncher)
        m_pLauncher->m_fnFinished = nullptr;
    m_pLauncher.reset();
    m_pTerminal.reset();
    if (m_pFrame)
        delete m_pFrame.data();
    m_pServer.reset();
    m_pScreenshot.reset();
    m_pDoc.reset();
    SetAppSettings(nullptr);
}

bool CScriptApp::InitInstance(const CCommandLine& cl)
{
    InstallQuitWatcher();
    QApplication::setQuitOnLastWindowClosed(false);   // the end of the channel ends the program

    CScriptView::SetGotoLineDialog(&RunGotoLineDlg);
    m_pSettings = std::make_unique<CSettings>();
    m_pSettings->Load();
    SetAppSettings(m_pSettings.get());

    m_bAutomated = cl.mode == CCommandLine::Mode::Automation || cl.mode == CCommandLine::Mode::Listen
                || cl.mode == CCommandLine::Mode::Launch;
    if (m_bAutomated && m_pSettings->GetStartupWindow())
        ShowSplash();

    QString error;
    if (!WriteRegistration(QCoreApplication::applicationFilePath(), &error))
        std::fprintf(stderr, "perlscope: %s\n", qPrintable(error));
    if (!m_bAutomated)
        return false;

    bool ok = false;
    if (cl.mode == CCommandLine::Mode::Automation) {
        NewServer();
        ok = m_pServer->Adopt(cl.nChannelFd, &error);
    } else if (cl.mode == CCommandLine::Mode::Listen && cl.nListenPort >= 0) {
        NewServer();
        // The token goes to standard output only: the user hands it to the debugger.
        const QByteArray token = NewChannelToken();
        ok = m_pServer->ListenTcp(QHostAddress(cl.strListenHost), quint16(cl.nListenPort), token,
                                  &error);
        if (ok) {
            std::printf("%s=%s %s=%s\n", CHANNEL_CONNECT_VARIABLE,
                        qPrintable(m_pServer->GetConnectAddress()), CHANNEL_TOKEN_VARIABLE,
                        token.constData());
            std::fflush(stdout);
        }
    } else if (cl.mode == CCommandLine::Mode::Listen) {
        NewServer();
        ok = m_pServer->Listen(cl.strListenPath, &error);
    } else {
        CRunSettings run;
        run.strProgram = cl.strScript;
        run.arguments = cl.scriptArgs;
        run.strDirectory = QDir::currentPath();
        ok = BeginRun(run, &error);
    }
    if (!ok) {
        std::fprintf(stderr, "perlscope: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

void CScriptApp::CloseModalDialogs()
{
    // Each dialog's modal loop ends with it; the ones it opened go first (innermost last shown).
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (qsizetype i = widgets.size() - 1; i >= 0; --i)
        if (auto* pDialog = qobject_cast<QDialog*>(widgets[i]); pDialog && pDialog->isVisible())
            pDialog->reject();
}

void CScriptApp::NewServer()
{
    m_pServer = std::make_unique<CChannelServer>([this] { return CreateDocument(); });
    QObject::connect(m_pServer.get(), &CChannelServer::Released, m_pServer.get(),
                     [this] { OnReleased(); }, Qt::QueuedConnection);
    QObject::connect(m_pServer.get(), &CChannelServer::PeerGone, m_pServer.get(),
                     [] { CloseModalDialogs(); });
}

CAutomationTarget* CScriptApp::CreateDocument()
{
    // The first debugger makes the document and its window; the debugger of a later run the
    // window started gets the same document, which BeginRun has made ready for it.
    if (!m_pDoc)
        CreateDocumentAndFrame();
    m_pDoc->RefreshChannelState();
    m_pFrame->UpdateAllCommands();
    return m_pDoc.get();
}

void CScriptApp::CreateDocumentAndFrame()
{
    m_pDoc = std::make_unique<CScriptDoc>();
    m_pDoc->SetSite(m_pSite.get());
    RegisterScriptDocCommands(*m_pDoc);
    auto* frame = new CMainFrame(this);
    m_pFrame = frame;
    auto* view = new CScriptView(frame);
    m_pDoc->AddView(view);
    frame->SetScriptView(view, view);
    m_pDoc->SetFollowUpTarget(frame);
    // The title bar names the program, then the script (as the debugger named it).
    m_pDoc->SetTitleListener([frame, doc = m_pDoc.get()] {
        frame->setWindowTitle(QStringLiteral("%1 - %2").arg(QCoreApplication::applicationName(),
                                                             BytesToDisplay(doc->GetTitle())));
    });
    CScriptDoc* doc = m_pDoc.get();
    frame->m_fnCanClose = [this, doc] {
        m_bClosing = true;
        const bool bClose = doc->SaveModified();
        m_bClosing = bClose || doc->GetCommand() == DBG_QUIT;   // closes once the quit is taken
        // A script started here that does not take the quit (it waits for input) is ended.
        if (!bClose && m_bClosing && IsPerlRunning())
            m_quitTimer.start(kQuitGraceMs);
        return bClose;
    };
    // The user closed the window: the program ends, and with it the debugger's channel. A run
    // started here loses its terminal with the window: perl is ended (after the quit, it ends
    // by itself) and the program ends with the script's status once perl has ended.
    frame->m_fnClosed = [this] {
        m_bClosing = true;
        m_pendingRun.reset();
        if (!IsPerlRunning())
            QCoreApplication::exit(ExitStatus());
        else if (m_pDoc->WasQuitTaken())
            m_quitTimer.start(kQuitGraceMs);
        else
            m_pLauncher->Terminate(kTerminateGraceMs);
    };
    SetUpOutputPane();
    const QString shot = CScreenshotView::RequestedFile();
    if (!shot.isEmpty()) {
        m_pScreenshot = std::make_unique<CScreenshotView>(frame, shot);
        m_pDoc->AddView(m_pScreenshot.get());
    }
    if (CFirstPaintReport::IsRequested())
        new CFirstPaintReport(view->GetPane().viewport(), [doc] { return doc->GetLineCount() > 0; });
    frame->RestoreState();
    frame->show();
    frame->UpdateToolsMenu();   // the tools' shortcuts live on their menu items
    frame->UpdateAllCommands();
}

void CScriptApp::OnReleased()
{
    // Destroying anything here could pull the document from under a wait that is still on the
    // stack; quitting ends every wait and modal loop, and the window goes with the application.
    m_bReleased = true;
    CloseModalDialogs();
    // The window stays after Stop, Restart or a new run (which may follow), and when the
    // debugger went away without being asked to, so that what it showed last can still be
    // read; closing it ends the program.
    const bool bQuit = m_bClosing || (m_pDoc && m_pDoc->WasQuitTaken() && !m_bStopping);
    if (m_pFrame && !bQuit) {
        m_pFrame->UpdateAllCommands();
        if (!IsPerlRunning())
            RunOver();
        return;
    }
    m_pendingRun.reset();
    if (m_pFrame) {
        m_pFrame->SaveState();
        m_pFrame->hide();
    }
    // A run started here ends with the script, and with its status, as perl would from a shell.
    if (IsPerlRunning())
        return;
    QCoreApplication::exit(ExitStatus());
}

void CScriptApp::OnOptions()
{
    if (!m_pFrame)
        return;
    COptionsDocLink link;
    CScriptDoc* doc = m_pDoc.get();
    link.fnIsReady = [doc] { return doc && doc->CanQueue(); };
    link.fnRequestListUpdate = [doc] {
        if (doc)
            doc->UpdateWatches();
    };
    RunOptionsSheet(m_pFrame, link);
    // The debugger's stop options may have changed.
    if (doc && doc->CanQueue() && doc->GetRunState() == RunState::Stopped)
        doc->SendStopOptions();
}

void CScriptApp::OnTool(UINT nID)
{
    CSettings* s = GetAppSettings();
    if (!s || !s->GetToolList())
        return;
    ToolScriptFacts facts;
    if (m_pDoc) {
        facts.strPath = m_pDoc->GetFilePath().GetString();
        facts.strBaseDirectory = m_pDoc->GetBaseDirectory().GetString();
    }
    if (CScriptView* view = m_pFrame ? m_pFrame->GetScriptView() : nullptr) {
        const int line = view->GetCurrentLine();
        if (line >= 0 && line < view->GetLineCount()) {
            facts.nLine = line + 1;
            view->GetLineText(line, facts.strLineText);
        }
    }
    // A failed tool reports in the Output pane of a run the window started, whose terminal it is.
    OnToolCommand(*s->GetToolList(), nID, facts, m_pFrame, [this]() -> COutputPane* {
        return m_bOwnRun && m_pFrame ? m_pFrame->GetOutputPane() : nullptr;
    });
}

int CScriptApp::ExitInstance()
{
    if (m_pFrame)
        m_pFrame->SaveState();
    if (m_pSettings) {
        m_pSettings->Save();
    }
    return 0;
}

void CScriptApp::ShowSplash()
{
    // Only while the debugger has not created the document: perl is still starting or compiling
    // the script. A window it creates sooner shows the script without a splash before it.
    CSplashWnd::ShowUnlessStarted(300, 2500, [this] { return m_pDoc != nullptr; });
}
