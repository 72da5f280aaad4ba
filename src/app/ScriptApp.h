// CScriptApp: the application object of one debug run. Start-up loads the settings, serves the
// channel the debugger connected on, and creates the document with its frame and view when the
// debugger creates the object; the end of the program saves the settings.
#pragma once
#include "app/CommandLine.h"
#include "app/MainFrame.h"
#include "platform/CmdTarget.h"
#include <QPointer>
#include <memory>

class CAutomationTarget;
class CChannelServer;
class CScreenshotView;
class CScriptLauncher;
class CScriptDoc;
class CFrameDocumentSite;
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

    std::unique_ptr<CChannelServer> m_pServer;
    std::unique_ptr<CFrameDocumentSite> m_pSite;   // the document's view of the frame
    std::unique_ptr<CScriptDoc> m_pDoc;
    std::unique_ptr<CScreenshotView> m_pScreenshot;   // only with PERLSCOPE_SCREENSHOT
    std::unique_ptr<CScriptLauncher> m_pLauncher;     // only for a run started by this window
    bool m_bReleased = false;                         // the channel has ended
    bool m_bClosing = false;                          // the user is closing the window
    // Owned; kept until the application goes, because a release or a close can come while a
    // wait or a modal dialog is still on the stack.
    QPointer<CMainFrame> m_pFrame;
};
