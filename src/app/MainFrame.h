// CMainFrame: the top-level window of a debug session, which may see several runs of the script.
// Holds the script view, the tool bar, the menus (with File > Recent runs), the status panes, the
// docked expression bars and the Output pane; routes every command through the run commands,
// the active view, its document, itself and the application. Saves its placement and bar layout
// once.
#pragma once
#include "ui/FrameWnd.h"
#include <QPointer>
#include <QTimer>
#include <climits>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QMenu;
class QToolBar;
class CCallStackBar;
class CCommandRouter;
class CExprBar;
class CMainStatusBar;
class COutputPane;
class CFindDlg;
class CScriptView;
struct CFindScope;

class CMainFrame : public CFrameWnd {
public:
    // pApp: the application's command target (not owned), last in the routing chain.
    explicit CMainFrame(CCmdTarget* pApp);
    ~CMainFrame() override;

    // The central script view (a widget that is also a CView); not owned by the caller.
    void SetScriptView(QWidget* pWidget, CView* pView);

    void SetLinePane(int nLine) override;
    void SetDebuggerState(bool bBusy) override;
    void ShowRunState(const QString& strState, const QString& strSentence,
                      const QString& strMessage = QString()) override;
    void ShowRunStateLater(const QString& strState, const QString& strSentence,
                           std::function<void()> fnShown) override;
    // The run state's word in the status bar, the sentence of the strip and the message under it
    // (for tests).
    QString GetRunStateText() const { return m_strRunState; }
    QString GetRunSentence() const;
    QString GetRunMessage() const;
    void ShowBusyMessage(UINT nID) override;
    void ClearBusyMessage() override;
    void ShowMessageText(const QString& strText) override;
    CView* GetActiveView() const override { return m_pActiveView; }
    CDocument* GetActiveDocument() const override;
    bool ExecuteCommand(UINT nID) override;
    void UpdateCommand(CCmdUI* pUI) override;

    // Creates the watch, variables and global bars and the Output pane, docked side by side at
    // the bottom.
    bool CreateBars();
    CExprBar* GetBar(UINT nBarId) const;
    COutputPane* GetOutputPane() const { return m_pOutput.get(); }
    // The Call stack pane, beside the lists; hidden until the user shows it.
    CCallStackBar* GetCallStackBar() const { return m_pCallStack.get(); }

    // The target offered every command first, before the active view (not owned; null: none):
    // the application's run commands, which take Go once a run the window started has ended.
    void SetRunTarget(CCmdTarget* pTarget) { m_pRunTarget = pTarget; }
    // Shift+F5 is Quit's, or Stop's when bStop (a run the window started, where Stop ends the
    // script and keeps the window): one command has it at a time.
    void GiveQuitKeyToStop(bool bStop);
    // Rebuilds File > Recent runs from the settings store's run history.
    void UpdateRecentRunsMenu();
    QMenu* GetRecentRunsMenu() const { return m_pRecentMenu; }

    void SaveState();
    // Applies the stored placement and bar layout; true when a placement was stored.
    bool RestoreState();
    // Runs the command-UI updates of every action now.
    void UpdateAllCommands();

    // Rebuilds the tool items of the Tools menu through the routing chain.
    void UpdateToolsMenu();
    // The active view when it is the script view, else null.
    CScriptView* GetScriptView() const;

    QAction* GetAction(UINT nID) const;
    QMenu* GetToolsMenu() const { return m_pToolsMenu; }
    QString GetPaneText(int nPane) const;
    bool IsStateSaved() const { return m_bStateSaved; }

    // Closing asks the document first (it may queue the quit and refuse); null: close freely.
    std::function<bool()> m_fnCanClose;
    // Called once the frame has accepted a close (after saving its state).
    std::function<void()> m_fnClosed;

    // The state pane, the run's state or the actions still have to follow a change (they do so
    // a moment later).
    bool HasDeferredUpdates() const
    {
        return m_bUpdatePending || m_stateTimer.isActive() || m_runStateTimer.isActive();
    }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void ScheduleUpdate();
    void ShowDebuggerState();
    void RegisterFindCommands();
    void ShowKeyInTip(UINT nID);   // the tool tip with the action's first key
    void SetActionKey(UINT nID, const QKeySequence& key);
    CFindScope FindScope() const;

    CCmdTarget* m_pApp;                      // not owned
    CCmdTarget* m_pRunTarget = nullptr;      // not owned
    std::unique_ptr<CCommandRouter> m_pRouter;
    std::map<UINT, QAction*> m_actions;      // owned by the frame as QObject children
    QToolBar* m_pToolBar = nullptr;
    QMenu* m_pToolsMenu = nullptr;
    CMainStatusBar* m_pStatusBar = nullptr;  // panes: 0 message, 1 caret line, 2 debugger state
    std::unique_ptr<CExprBar> m_pBars[3];    // watch, auto, global
    std::unique_ptr<COutputPane> m_pOutput;
    std::unique_ptr<CCallStackBar> m_pCallStack;
    QMenu* m_pRecentMenu = nullptr;          // File > Recent runs; owned by the File menu
    CView* m_pActiveView = nullptr;          // not owned
    bool m_bBusyMessage = false;
    bool m_bStateSaved = false;
    bool m_bUpdatePending = false;
    bool m_bBusyState = false;               // the channel state to show in pane 2
    int m_nLinePane = INT_MIN;               // the 0-based line pane 1 shows; -1 none, INT_MIN not set
    QString m_strRunState;                   // the run state's word, shown in pane 2 when not busy
    QLineEdit* m_pRunStrip = nullptr;        // above the script pane, read-only; owned by the central widget
    QPlainTextEdit* m_pRunMessage = nullptr; // under the strip, read-only; owned likewise
    QTimer m_stateTimer;                     // shows it a moment later
    QTimer m_updateTimer;                    // runs the pending update of the actions
    QTimer m_runStateTimer;                  // shows the run state of ShowRunStateLater ...
    QString m_strLaterState, m_strLaterSentence;   // ... this one ...
    std::function<void()> m_fnLaterShown;    // ... and then calls this
    QPointer<CFindDlg> m_pFindDlg;           // the open find dialog, if any
};
