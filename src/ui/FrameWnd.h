// CFrameWnd: what the rest of the program may ask of the main frame (status panes, the active
// view, the command router). The concrete frame is CMainFrame; views and the document reach it
// through AfxGetMainFrame() so that they need not depend on the application layer.
#pragma once
#include "platform/CmdTarget.h"
#include <QMainWindow>
#include <functional>

class CView;
class CDocument;

class CFrameWnd : public QMainWindow, public CCmdTarget {
public:
    using QMainWindow::QMainWindow;
    ~CFrameWnd() override;

    virtual void SetLinePane(int nLine) = 0;          // 0-based caret line, -1 empties the pane
    virtual void SetDebuggerState(bool bBusy) = 0;
    virtual void ShowBusyMessage(UINT nID) = 0;
    virtual void ClearBusyMessage() = 0;
    // The message pane shows strText, as a busy message does.
    virtual void ShowMessageText(const QString& strText) { (void)strText; }
    // What the debug run is doing, in a word for the status bar and in a sentence for the strip
    // above the script pane (an empty sentence hides the strip), with what the script said as it
    // stopped or ended (a die's or a warning's message, shown in full under the strip; empty:
    // none).
    virtual void ShowRunState(const QString& strState, const QString& strSentence,
                              const QString& strMessage = QString())
    {
        (void)strState;
        (void)strSentence;
        (void)strMessage;
    }
    // As ShowRunState (without a message), a moment later, and only if no state was shown
    // meanwhile: a state the script passes through (running, between the two stops of a step)
    // then never flips the window to it and back. fnShown, when given, runs once it is shown.
    virtual void ShowRunStateLater(const QString& strState, const QString& strSentence,
                                   std::function<void()> fnShown)
    {
        ShowRunState(strState, strSentence);
        if (fnShown)
            fnShown();
    }
    virtual CView* GetActiveView() const = 0;         // not owned; may be null
    virtual CDocument* GetActiveDocument() const = 0; // not owned; may be null
    // Runs command nID through the routing chain (view, document, frame, application).
    virtual bool ExecuteCommand(UINT nID) = 0;
    // Updates one item through the routing chain.
    virtual void UpdateCommand(CCmdUI* pUI) = 0;
};

// The main frame of this process, or null before it exists and after it is gone.
CFrameWnd* AfxGetMainFrame();
void AfxSetMainFrame(CFrameWnd* pFrame);
