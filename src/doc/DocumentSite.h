// CDocumentSite: what the script document asks of the windows around it while it talks to the
// debugger: the frame's state and message panes, the beep, a message box, the three expression
// lists and the script pane's tip. An interface without widgets, so the document model can hold
// one; CFrameDocumentSite implements it on the main frame, tests implement it with fakes.
#pragma once
#include "channel/StopExchange.h"
#include "doc/RunState.h"
#include "platform/Types.h"
#include <string>

class CDocumentSite {
public:
    virtual ~CDocumentSite() = default;

    // The frame's debugger-state pane: busy (string 50060) or free (string 50059).
    virtual void SetDebuggerState(bool bBusy) = 0;
    // The frame's message pane shows string nID, or loses that message again.
    virtual void ShowBusyMessage(UINT nID) = 0;
    virtual void ClearBusyMessage() = 0;
    // The frame's message pane shows string nID with %1 replaced by strArg (bytes), as a busy
    // message: until the next message or a clear.
    virtual void ShowMessage(UINT nID, const std::string& strArg)
    {
        (void)nID;
        (void)strArg;
    }
    // The information beep.
    virtual void Beep() = 0;
    // A message box with string nID as text and help context; returns the button (IDYES, ...).
    virtual int MessageBox(UINT nID, UINT nType) = 0;
    // The expression list with control identifier nID (999, 998, 997) among the frame's
    // windows: its request text, false when there is no such list ...
    virtual bool GetRequestText(UINT nID, std::string& strText) = 0;
    // ... and giving it the values that came back; nothing when there is no such list.
    virtual void SetValues(UINT nID, const std::string& strValues) = 0;
    // At a stop, the values evaluated for strEchoed, the request the debugger last received: the
    // list takes them when that is its request (Applied); else its values are emptied as for a
    // new request (Differs).
    enum class EchoFit { NoList, Applied, Differs };
    virtual EchoFit ApplyEchoedValues(UINT nID, const std::string& strEchoed,
                                      const std::string& strValues)
    {
        std::string strRequest;
        if (!GetRequestText(nID, strRequest))
            return EchoFit::NoList;
        if (strRequest != strEchoed)
            return EchoFit::Differs;
        SetValues(nID, strValues);
        return EchoFit::Applied;
    }
    // Asks the active script view's pane to evaluate its tip again (WM_EVALTIP).
    virtual void RequestTipEvaluation() = 0;
    // The run's state changed (nLine: the 1-based line of the last stop, -1 none; strScript:
    // the script as the debugger named it; stop: what the debugger said of the last stop or the
    // end, its reason Unknown when it said nothing). The frame shows it; the expression lists are
    // marked out of date while the values they show are not those of a stop.
    virtual void ShowRunState(RunState state, int nLine, const std::string& strScript,
                              const CStopRecord& stop)
    {
        (void)state;
        (void)nLine;
        (void)strScript;
        (void)stop;
    }
    // Marks the expression list nID out of date (its values are not this stop's) or current.
    virtual void SetListStale(UINT nID, bool bStale)
    {
        (void)nID;
        (void)bStale;
    }
    // Whether the call stack is on screen (the pane): it is then asked for at every stop.
    virtual bool IsCallStackShown() const { return false; }
    // The document's call stack, its chosen frame or its staleness changed.
    virtual void ShowCallFrames() {}
};
