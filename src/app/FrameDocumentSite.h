// CFrameDocumentSite: the document's site on the main frame of this process: the frame's panes,
// the message box and beep of the platform layer, the expression lists among the frame's
// windows and the active script view's pane. Each call finds what it needs anew; without a frame
// (or without the window asked for) it does nothing.
#pragma once
#include "doc/DocumentSite.h"

class CFrameDocumentSite : public CDocumentSite {
public:
    void SetDebuggerState(bool bBusy) override;
    void ShowBusyMessage(UINT nID) override;
    void ClearBusyMessage() override;
    void ShowMessage(UINT nID, const std::string& strArg) override;
    void Beep() override;
    int MessageBox(UINT nID, UINT nType) override;
    bool GetRequestText(UINT nID, std::string& strText) override;
    void SetValues(UINT nID, const std::string& strValues) override;
    EchoFit ApplyEchoedValues(UINT nID, const std::string& strEchoed,
                              const std::string& strValues) override;
    void RequestTipEvaluation() override;
    // A stop with its reason (protocol 2) is said in words: the reason in the status bar, the
    // reason and the place in the strip, a die's or a warning's message in full under it; the
    // end with its exit status and the message of the die that ended the program. Running is
    // shown a moment later (CFrameWnd::ShowRunStateLater), the lists marked stale with it.
    void ShowRunState(RunState state, int nLine, const std::string& strScript,
                      const CStopRecord& stop) override;
    void SetListStale(UINT nID, bool bStale) override;
    // The main frame's Call stack pane.
    bool IsCallStackShown() const override;
    void ShowCallFrames() override;
    // The window started the run itself: after the program's end Go runs it again, and the
    // frame says so instead of pointing to Quit.
    void SetRunsAgain(bool bRunsAgain) { m_bRunsAgain = bRunsAgain; }

private:
    bool m_bRunsAgain = false;
};
