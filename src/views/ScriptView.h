// CScriptView: the document view of a script: a host view whose child is the script pane (with
// the file bar above it in a run that names every file). It
// turns the document's update hints into pane updates, carries the pane's go-to-line, bookmark
// and list-activation commands, and offers the current line to the rest of the program.
#pragma once
#include "views/FileBar.h"
#include "views/HostView.h"
#include "views/ScriptLineView.h"
#include <functional>
#include <string>

class CScriptDoc;

// Update hints the views use among themselves (the document sends 1, 2 and 3).
constexpr long HINT_REPAINT = 0;
constexpr long HINT_SHOW_CURRENT = 4;

// Control identifier of the script pane.
constexpr unsigned IDC_SCRIPT_PANE = 99;

// The go-to-line dialog, which lives with the debugger dialogs above this layer: runs on nLine
// (0-based; the chosen line on OK) of nLineCount lines and returns true on OK.
using GotoLineDialog = std::function<bool(QWidget* pParent, int& nLine, int nLineCount)>;

class CScriptView : public CHostView {
public:
    // The application supplies the dialog once at start-up; without one Go to line is disabled.
    static void SetGotoLineDialog(GotoLineDialog fn);

    explicit CScriptView(QWidget* pParent = nullptr);

    CScriptDoc* GetDocument() const;
    CScriptLineView& GetPane() { return m_pane; }
    // The strip above the pane: the shown file and where the debugger stands (protocol 2).
    CFileBar& GetFileBar() { return m_fileBar; }

    int GetCurrentLine() const { return m_pane.m_nCurLine; }
    int GetLineCount() { return m_pane.GetLineCount(); }
    // The text of a line; empty outside the lines.
    void GetLineText(int line, std::string& out);
    // Makes line current and keeps it inside the middle band of the page.
    void SetCurrentLine(int line);
    // The next hint 3 moves the current line to the debugger's line / scrolls it into view.
    void RequestGotoDebuggerLine() { m_bGotoDebuggerLine = true; }
    void RequestShowCurrentLine() { m_bShowCurrentLine = true; }
    // Posts the tip evaluation (WM_EVALTIP) to the pane: new values have arrived.
    void RequestTipEvaluation();

    void OnUpdate(CView* pSender, long lHint, void* pHint) override;

    bool m_bGotoDebuggerLine = true;    // set at creation: the first stop shows its line
    bool m_bShowCurrentLine = false;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The file bar on top when shown, the pane below it.
    void LayoutChildren();
    void OnGotoLine();
    void OnNextBookmark(bool bForward);
    void ActivateList(unsigned nID);

    CScriptLineView m_pane;
    CFileBar m_fileBar;
};
