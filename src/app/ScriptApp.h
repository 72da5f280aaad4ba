// CScriptApp: the application object of a debug session. Start-up loads the settings, serves the
// channel the debugger connected on, and creates the document with its frame and view when the
// debugger first creates the object; the end of the program saves the settings. The runs the
// window starts itself (ScriptAppRuns.cpp) each get a new perl, terminal and channel server,
// and reuse the document, the frame and the settings: breakpoints, watches, bookmarks and the
// layout stay from run to run.
#pragma once
#include "app/CommandLine.h"
#include "app/MainFrame.h"
#include "platform/CmdTarget.h"
#include "settings/RunSettings.h"
#include <QByteArray>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class CAutomationTarget;
class CChannelServer;
class CScreenshotView;
class CScriptLauncher;
class CScriptDoc;
class CFrameDocumentSite;
class CPseudoTerminal;
class CRunCommands;
class CSettings;

class CScriptApp : public CCmdTarget {
public:
    CScriptApp();
    ~CScriptApp() override;

    // Start-up for the automation, listen and launch modes; false when the program must end at
    // once.
    bool InitInstance(const CCommandLine& cl);
    // Saves the settings; returns the exit code.
    int ExitInstance();

    bool m_bAutomated = false;
    std::unique_ptr<CSettings> m_pSettings;

    CScriptDoc* GetDocument() const { return m_pDoc.get(); }
    CMainFrame* GetFrame() const { return m_pFrame; }

    // Runs the window starts (ScriptAppRuns.cpp).
    // Starts a run with these settings. A run still going is ended first: with bAsk, the user
    // is asked when its channel is busy (No keeps it and starts nothing: false).
    bool StartRun(const CRunSettings& settings, bool bAsk = true);
    // Stop: ends the script of the run this window started; the window stays.
    void StopRun();
    // Restart (and Go after the end): ends the run and starts it again with the same settings.
    void RestartRun();
    // Debug script: the dialog, then StartRun with what it gives.
    void OnDebugScript();
    // Recent runs: the run nIndex of the history (0 the latest) again.
    void StartRecentRun(int nIndex);
    // The current (or last) run was started by this window (and can be stopped or restarted).
    bool IsOwnRun() const { return m_bOwnRun; }
    bool CanStop() const;
    bool CanRestart() const { return m_bOwnRun && !m_pendingRun; }
    // Go means "run it again": the run this window started has ended, or its program has.
    bool CanRunAgain() const;
    // Neither perl (of a run started here) nor the channel is still going.
    bool IsRunOver() const;
    const CRunSettings& GetRunSettings() const { return m_runSettings; }

private:
    // The channel's create: the document with its frame and view, shown with the saved placement.
    CAutomationTarget* CreateDocument();
    // The debugger released the document (or the channel ended): after the user's quit or close
    // the frame saves its state and closes with the document, and the program ends; when the
    // debugger went away by itself the window stays, showing it.
    void OnReleased();
    // Ends the modal loops of every dialog shown (the debugger has gone).
    static void CloseModalDialogs();
    // perl, started by this window, has ended.
    void OnScriptEnded();
    void ShowSplash();
    void OnOptions();
    void OnTool(UINT nID);
    // A channel server for the next debugger, its release and disconnection wired to this.
    void NewServer();
    // The document, frame and views of the first create; later creates reuse them.
    void CreateDocumentAndFrame();
    // The run starts now (the last one is over): a terminal, a channel and perl. False, with
    // the reason, when perl could not be started.
    bool BeginRun(const CRunSettings& settings, QString* pError);
    // Asks the run that is going to end (quit when the channel is free, else perl is ended);
    // its end comes later, to RunOver.
    void EndCurrentRun();
    // The debugger's channel is dropped without its quit (a run this window did not start,
    // busy): its script runs on without the debugger.
    void AbandonChannel();
    // Both perl and the channel have ended: a pending run starts, or the window says how the
    // script ended, or the program ends (after Quit or a close).
    void RunOver();
    // Starts the pending run once nothing of the last one is left and no wait is on the stack.
    void StartPendingRun();
    // The quit sent to end a run did not end perl in time: it is ended.
    void OnQuitTimeout();
    // The Output pane's input goes to the run's terminal; what came before the frame is shown.
    void SetUpOutputPane();
    void OnTerminalOutput(const QByteArray& bytes);
    // The frame says how the script of the run started here ended.
    void ShowEndedState();
    bool IsChannelOpen() const;
    bool IsPerlRunning() const;
    // The exit status of the last perl started here, 0 without one (the program's status).
    int ExitStatus() const;

    static constexpr int kQuitGraceMs = 3000;        // the quit may take this long to end perl
    static constexpr int kTerminateGraceMs = 2000;   // SIGTERM, then SIGKILL this much later

    std::unique_ptr<CChannelServer> m_pServer;
    std::unique_ptr<CFrameDocumentSite> m_pSite;   // the document's view of the frame
    std::unique_ptr<CScriptDoc> m_pDoc;
    std::unique_ptr<CScreenshotView> m_pScreenshot;   // only with PERLSCOPE_SCREENSHOT
    std::unique_ptr<CScriptLauncher> m_pLauncher;     // only for a run started by this window
    std::unique_ptr<CPseudoTerminal> m_pTerminal;     // its terminal; null: the window's own
    std::unique_ptr<CRunCommands> m_pRunCommands;     // first in the frame's routing chain
    bool m_bReleased = false;                         // the channel of the current run has ended
    bool m_bClosing = false;                          // the user is closing the window
    bool m_bOwnRun = false;                           // the current run was started here
    bool m_bStopping = false;                         // the user ended it: the window stays
    CRunSettings m_runSettings;                       // of the run started here last
    std::optional<CRunSettings> m_pendingRun;         // starts once the current run is over
    QByteArray m_earlyOutput;                         // output before the frame exists
    QTimer m_startTimer;                              // single shot: StartPendingRun
    QTimer m_quitTimer;                               // single shot: the quit was not enough
    // Owned; kept until the application goes, because a release or a close can come while a
    // wait or a modal dialog is still on the stack.
    QPointer<CMainFrame> m_pFrame;
};
