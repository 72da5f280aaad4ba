// CAutomationTarget: the object the debugger drives over the channel, with its members in
// dispatch-ID order, arguments already checked for type and range. The script document is
// one; tests use fakes. Implementations must not wait for the debugger inside any member: the
// debugger can only act once the call has returned.
#pragma once
#include "channel/ChannelCodec.h"
#include "channel/StopExchange.h"
#include <QPointer>
#include <string>
#include <vector>

class CChannelServer;

// A breakpoint the window remembers, for the debugger to arm as files compile (protocol 2).
struct CStartBreakpoint {
    std::string strFile;        // full path
    int nLine = 0;              // 1-based
    std::string strCondition;
};

class CAutomationTarget {
public:
    CAutomationTarget() = default;
    CAutomationTarget(const CAutomationTarget&) = delete;
    CAutomationTarget& operator=(const CAutomationTarget&) = delete;
    // Detaches from the server that serves this object, so it never calls a destroyed target.
    virtual ~CAutomationTarget();

    virtual const std::string& GetScriptName() const = 0;          // 1 ScriptName
    virtual void SetScriptName(const std::string& strName) = 0;
    virtual int GetCurrentLine() const = 0;                        // 2 CurrentLine (1-based, -1 none)
    virtual void SetCurrentLine(int nLine) = 0;
    virtual const std::string& GetCommand() const = 0;             // 3 Command (the pending command)
    virtual void SetCommand(const std::string& strCommand) = 0;
    virtual std::string GetWatches() = 0;                          // 4 Watches (exchange record)
    virtual void SetWatches(const std::string& strValues) = 0;
    virtual const std::string& GetReply() const = 0;               // 5 Reply
    virtual void SetReply(const std::string& strReply) = 0;
    virtual void BreakpointSet(int nLine, const std::string& strCondition) = 0;   // 6, 1-based
    virtual void BreakpointCleared(int nLine) = 0;                 // 7, 1-based
    virtual void AllBreakpointsCleared() = 0;                      // 8
    virtual void SetLineText(int nLine, const std::string& strText) = 0;         // 9, 1-based
    virtual void SetLineCount(int nCount) = 0;                     // 10, 0 .. 32767
    virtual void SetBaseDirectory(const std::string& strPath) = 0; // 11
    virtual void ShowCallStack(const std::string& strTexts, const std::string& strFiles,
                               const std::string& strLines) = 0;   // 12
    virtual std::string NewTempFile() = 0;                         // 13, empty when it failed
    // 14 (protocol 2): what the debugger made of a breakpoint in any file; state "armed",
    // "pending", "refused REASON" or "cleared". A target without files ignores it.
    virtual void FileBreakpoint(const std::string& strFile, int nLine, const std::string& strCondition,
                                const std::string& strState)
    {
        (void)strFile;
        (void)nLine;
        (void)strCondition;
        (void)strState;
    }
    // 15 (protocol 2): the script forked child process nPid. A target without a message pane
    // ignores it.
    virtual void Forked(int nPid) { (void)nPid; }

    // The channel has ended (released, closed or broken): end every wait at once. The target
    // itself is closed by whoever owns it; it stays valid until then.
    virtual void OnChannelReleased() = 0;

    // Protocol 2: a stop the debugger reports (its file, line, reason and values). The answer,
    // the next pending command, is the server's business.
    virtual void ApplyStop(const CStopRecord& stop) = 0;
    // Protocol 2: every breakpoint the window remembers, for the answer to create; none by
    // default.
    virtual std::vector<CStartBreakpoint> GetStartBreakpoints() const { return {}; }
    // What the debugger announced with create: set by the server before anything else reaches
    // the target (protocol 1 until then).
    const CChannelSession& GetSession() const { return m_session; }

protected:
    // Tells the serving channel that the pending command has become non-empty, so that a parked
    // long poll is answered or the debugger is sent the attention event.
    void NotifyCommandPending();
    // True while the serving channel is inside one of this object's members (or a nested event
    // loop that one of them runs): the debugger waits for that call, so nothing may wait for it.
    bool IsInAutomationCall() const;

private:
    friend class CChannelServer;
    QPointer<CChannelServer> m_pChannel;   // not owned; the server serving this target, if any
    CChannelSession m_session;
};
