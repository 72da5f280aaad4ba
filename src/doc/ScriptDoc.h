// CScriptDoc: the document of one debug run: the script's lines, their colour runs, and the
// state of the run that the views read. Lines come from the script file, or line by line from
// the debugger when the file cannot be read. The script is never edited or saved here. As the
// debugger's automation object it also keeps the channel state (ScriptDocChannel.cpp).
#pragma once
#include "channel/AutomationTarget.h"
#include "doc/CallFrames.h"
#include "doc/FileBreakpoints.h"
#include "doc/RunState.h"
#include "colour/LineCategories.h"
#include "colour/LineRuns.h"
#include "text/LineStore.h"
#include "platform/Document.h"
#include "paths/Path.h"
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QObject;
class CDebugDialog;
class CDocumentSite;
class CSettings;

// Update hints of the document's views (the views use 0 and 4 among themselves).
constexpr long HINT_NEW_TEXT = 1;       // the line store was replaced
constexpr long HINT_MARGIN = 2;         // the breakpoint marks changed
constexpr long HINT_CURRENT_LINE = 3;   // the debugger's line changed, or is to be shown
constexpr long HINT_FRAME = 5;          // a frame of the call stack was chosen: show its line

// How a hover value and an evaluated value are shown: "expr = value".
constexpr char TIP_SEPARATOR[] = " = ";
constexpr char EVAL_CLOSING_QUOTE[] = "";

class CScriptDoc : public CDocument, public CAutomationTarget {
public:
    CScriptDoc();
    ~CScriptDoc() override;
    CScriptDoc(const CScriptDoc&) = delete;
    CScriptDoc& operator=(const CScriptDoc&) = delete;

    // What the views read.
    int GetLineCount() const { return m_lines.GetLineCount(); }
    // Line nIndex (0-based, the caller keeps it within 0 .. count-1); valid until the lines change.
    std::string_view GetLine(int nIndex) const { return m_lines.GetLine(nIndex); }
    // Replaces the three arrays with copies of line nLine's runs (0-based). A line beyond the
    // first lines of a newly read file finishes its colouring first. A line outside the lines the
    // runs were built for, or a document without runs, leaves them untouched.
    void GetLineRuns(int nLine, std::vector<uint32_t>& lengths, std::vector<COLORREF>& foregrounds,
                     std::vector<COLORREF>& backgrounds);
    // The colourer's categories of lines [nFirst, nEnd) (0-based, clamped to the lines) as runs
    // whose line 0 is line max(nFirst, 0); there whether or not the document is coloured.
    void GetLineCategories(int nFirst, int nEnd, CLineRuns& runs) const
    {
        m_categories.GetCategories(m_lines, nFirst, nEnd, runs);
    }
    // The 1-based line at which the debugger stands; -1 for none.
    int GetCurrentLine() const override { return m_nCurrentLine; }
    // Recomputes the runs of every line from the settings store's colours and keywords; without
    // a store, or with syntax colouring off, the document has no runs.
    void Colorize();
    // Reading a file colours its first kFirstColouredLines lines at once and posts the rest, to
    // run after the first paint; this colours the rest now (nothing when none is left).
    void FinishColouring();
    static constexpr int kFirstColouredLines = 256;

    // The script as the debugger named it (the file where it stands), where the shown file was
    // read from, and the base directory.
    const std::string& GetScriptName() const override { return m_strScriptName; }
    const CPath& GetFilePath() const { return m_pathFile; }   // empty when the last read failed
    const CPath& GetBaseDirectory() const { return m_pathBase; }
    // False from the moment a file has been read until its follow-up has run.
    bool IsReady() const { return m_bReady; }

    // Automation entry points: what the debugger sets.
    // Reads the named script (resolved against the base directory) into the line store, colours
    // it and selects its saved state; posts ID_SCRIPT_LOADED or, when the file cannot be read,
    // ID_SCRIPT_LOAD_FAILED to the follow-up target. The same name again does nothing.
    void SetScriptName(const std::string& strName) override;
    // Resizes the line store: new lines are empty, surplus lines go. A negative count is ignored.
    void SetLineCount(int nCount) override;
    // Replaces 1-based line nLine; other numbers are ignored. The last line colours the
    // document and tells the views (HINT_NEW_TEXT).
    void SetLineText(int nLine, const std::string& strText) override;
    // An empty path empties the base directory.
    void SetBaseDirectory(const std::string& strPath) override;

    // Files of the run (ScriptDocFiles.cpp). With protocol version 2 the document may show
    // another file than the one where the debugger stands; with version 1 it always shows that.
    bool HasRunFiles() const { return GetSession().nProtocol >= 2; }
    // The shown file as it was named (by the debugger or the user) ...
    const std::string& GetShownName() const { return m_strShownName; }
    // ... and as the commands name it: its full path when it was read, else that name.
    std::string GetShownFile() const;
    bool IsShowingExecutionFile() const;
    // Shows the named file (a full path, a name relative to the base directory, or Perl's name of
    // a file the debugger delivers with "source FILE"); the shown one again does nothing. At the
    // next stop the document shows the debugger's file again.
    void ShowFile(const std::string& strName);
    // Every breakpoint of every file (protocol version 2), remembered per file.
    CFileBreakpoints& GetFileBreakpoints() { return m_fileBreakpoints; }
    const CFileBreakpoints& GetFileBreakpoints() const { return m_fileBreakpoints; }
    // The breakpoint on 0-based line nLine of the shown file; -1 for none.
    int FindShownBreakpoint(int nLine) const;
    // The enabled breakpoints with full paths, which the debugger arms as their files compile
    // (the create answer's list).
    std::vector<CStartBreakpoint> GetStartBreakpoints() const override;
    // The list again from the settings store's per-file slots (done when the document is made
    // and at each new run).
    void LoadFileBreakpoints();
    // What the user does to breakpoints of any file; each sends its command (or, for a
    // disabled breakpoint, changes only the window's list) and is false when the channel refused.
    bool SetFileBreakpoint(const std::string& strFile, int nLine, const std::string& strCondition);
    bool DeleteFileBreakpoint(int i);
    bool EnableFileBreakpoint(int i, bool bEnabled);
    // Removes the shown file's breakpoint on 0-based nLine, or sets one there.
    bool ToggleShownBreakpoint(int nLine);
    // Deletes every breakpoint of every file, waiting for each file's command to be fetched.
    bool ClearAllFileBreakpoints();
    void FileBreakpoint(const std::string& strFile, int nLine, const std::string& strCondition,
                        const std::string& strState) override;

    // Where the load follow-up commands are posted (the main frame; not owned); none: nowhere.
    void SetFollowUpTarget(QObject* pTarget) { m_pFollowUpTarget = pTarget; }

    // The rest of the automation interface (ScriptDocChannel.cpp). CurrentLine tells the views
    // (HINT_CURRENT_LINE); Command is the pending command; Watches reads and writes the exchange
    // record; the breakpoint confirmations change the settings store and refresh the margin.
    void SetCurrentLine(int nLine) override;
    const std::string& GetCommand() const override { return m_strPendingCommand; }
    void SetCommand(const std::string& strCommand) override;
    std::string GetWatches() override;
    void SetWatches(const std::string& strValues) override;
    const std::string& GetReply() const override { return m_strReply; }
    // Kept unless a command other than Break is pending: that one was stored after the wait
    // for this reply had ended (only Break goes out while a reply is awaited), so nobody takes
    // it, and left in Reply it would be taken for the pending command's own reply.
    void SetReply(const std::string& strReply) override;
    void BreakpointSet(int nLine, const std::string& strCondition) override;
    void BreakpointCleared(int nLine) override;
    void AllBreakpointsCleared() override;
    // Keeps the call stack and tells the site (the pane); unless the pane asked for it, also
    // hands it to the call-stack hook (the dialog).
    void ShowCallStack(const std::string& strTexts, const std::string& strFiles,
                       const std::string& strLines) override;
    // A new empty file for console output (mode 0600); empty when none could be made.
    std::string NewTempFile() override;
    // The script forked child nPid: the message pane says so.
    void Forked(int nPid) override;
    // The channel has ended: every wait ends at once and no command can be queued any more.
    void OnChannelReleased() override;
    // Protocol 2: applies a stop the debugger reports: the file as SetScriptName, the line, the
    // run state (Stopped, or Ended for the end), the values of the expression lists whose
    // expressions are those the debugger evaluated; when any shown list (or the Evaluate
    // dialog) asks for other expressions, queues the watches command as soon as the channel is
    // free. The end evaluates nothing. Applied in full, it shows the channel state in the frame
    // (free), which has the frame's actions follow the stop then.
    void ApplyStop(const CStopRecord& stop) override;
    // The frames of the call stack (ScriptDocFrames.cpp): the last call stack the debugger gave,
    // out of date (stale) from the moment the script resumes until it is asked again.
    const CCallFrames& GetCallFrames() const { return m_callFrames; }
    bool IsCallStackStale() const { return m_bCallStackStale; }
    // Asks for the call stack (the T command) as soon as the channel is free while the script
    // stands, for the pane: its answer opens no dialog. Done at each stop while the site shows
    // the call stack.
    void RequestCallStack();
    // Makes frame nFrame (as the call stack counts them, 0 where the script stands) the one that
    // evaluations run in until the script resumes: sends "frame N", waits for the reply, shows
    // the frame's file (protocol 2; with 1 only the file shown) with its line (HINT_FRAME) and
    // has the lists evaluated there again. False when the channel is busy (signalled) or the
    // debugger has no such frame (said in the message pane).
    bool SelectFrame(int nFrame);
    // The chosen frame (0 where the script stands) and where it stands, as the debugger replied:
    // its file and 1-based line (-1 before a reply).
    int GetSelectedFrame() const { return m_nFrame; }
    const std::string& GetFrameFile() const { return m_strFrameFile; }
    // The 1-based line of a chosen outer frame in the shown file; -1 for frame 0 and for a frame
    // in another file.
    int GetFrameLine() const;
    // The 1-based line the evaluations see: a chosen outer frame's line in the shown file, else
    // the debugger's line.
    int GetEvaluationLine() const;
    // What the debugger said of the last stop (reason, message, condition, exit status); the
    // reason is Unknown before it and with a debugger of protocol 1.
    const CStopRecord& GetLastStop() const { return m_lastStop; }
    // A new debug run of the window on this document: the channel state starts afresh (not
    // ended, nothing pending, no reply, no stop yet, quit not taken), the script is read again
    // when the new debugger names it (its breakpoints, bookmarks and watches come back from the
    // settings store, and the breakpoints are replayed to it). The lines stay shown until then.
    // Not while a wait runs.
    void BeginRun();

    // The channel: free when no command is pending, the document is ready, no wait runs and
    // the channel has not ended.
    bool CanQueue() const;
    // CanQueue; when free clears the busy message, when not beeps and shows string 50069.
    bool CheckChannel();
    // Stores strText as the pending command when the channel is free; never waits.
    bool QueueCommand(const std::string& strText);
    // Waits until an earlier command has been fetched, stores strText (emptying a stale reply)
    // and waits until the debugger has fetched it. False when the program quits or the channel
    // ends first, and at once inside an automation call. Serves user input and the debugger's
    // calls while it waits.
    bool SendAndWait(const std::string& strText);
    // Waits for the debugger's reply and takes it; empty when the program quits or the channel
    // ends first, and at once inside an automation call.
    std::string WaitReply();
    // Shows in the frame whether the channel is busy.
    void RefreshChannelState();
    // The hover cache: the text of the last evaluated tip when strExpr is its expression.
    bool LookupTip(const std::string& strExpr, std::string& strText) const;
    // Evaluates strExpr with the debugger (waiting) and caches the tip text on a reply.
    void EvaluateTip(const std::string& strExpr);
    // Queues the evaluation of the expression lists; the values come back through Watches.
    void UpdateWatches();
    bool IsWaiting() const { return m_nWaits > 0; }
    // True once for a file this document made with NewTempFile (which it then forgets): only
    // such a file may be read and deleted as console output, whatever path a reply names.
    bool TakeTempFile(const std::string& strPath);
    bool IsReleased() const { return m_bReleased; }
    // What the script is doing (see RunState); every change is shown through the site and in
    // the views' margins (HINT_MARGIN).
    RunState GetRunState() const { return m_runState; }
    // True once the debugger has taken the quit command: the end of the channel is then the
    // user's doing, not the debugger's going away.
    bool WasQuitTaken() const { return m_bQuitTaken; }

    // Closing by the user: true allows it. During a debug run a free channel gets the quit
    // command (the window closes when the debugger releases the document) and the close is
    // refused; a busy one asks with message 50000. After the channel has ended it is allowed.
    bool SaveModified();

    // The load follow-ups posted to the frame (ID_SCRIPT_LOADED, ID_SCRIPT_LOAD_FAILED), then
    // the debugger commands of the handlers set below.
    bool OnCmdMsg(UINT nID, CCmdUI* pUI) override;
    bool HasCommandHandler(UINT nID) const override;
    // Replays the saved breakpoints of a newly read file once per document, then makes the
    // document ready.
    void OnScriptLoaded();
    // Asks the debugger for the lines of a script that could not be read.
    void OnScriptLoadFailed();
    // Tells the debugger the settings store's stop options (at a die, a die inside eval, a
    // warning), waiting until it has taken them; done once the first script is read, and again
    // when the options change. False when the channel could not take it.
    bool SendStopOptions();

    // The debugger dialog shown modally, or none (not owned).
    CDebugDialog* GetActiveDialog() const { return m_pActiveDialog; }
    void SetActiveDialog(CDebugDialog* pDialog) { m_pActiveDialog = pDialog; }
    // The windows around the document (not owned); none: nothing is shown.
    void SetSite(CDocumentSite* pSite) { m_pSite = pSite; }
    CDocumentSite* GetSite() const { return m_pSite; }
    // Shows the call-stack dialog with the script's file, the base directory and the three
    // packed lists from the debugger; it moves the active view when the user goes to a frame.
    using CallStackHandler = std::function<void(const CPath& pathFile, const CPath& pathBase,
        const std::string& strTexts, const std::string& strFiles, const std::string& strLines)>;
    void SetCallStackHandler(CallStackHandler fn) { m_fnCallStack = std::move(fn); }
    // The document's debugger commands (menu, tool bar, keys), offered every command after the
    // follow-ups; owned.
    void SetCommandHandlers(std::unique_ptr<CCmdTarget> pHandlers) { m_pCommands = std::move(pHandlers); }

    // Heap bytes held by the lines and their runs.
    size_t GetMemoryUsage() const { return m_lines.GetMemoryUsage() + m_runs.GetMemoryUsage(); }

private:
    void PostFollowUp(unsigned nID) const;
    // Reads the named file into the line store and makes it the shown file (SetScriptName's
    // work, also for ShowFile).
    void LoadShownFile(const std::string& strName);
    void SaveFileBreakpoints(const std::string& strFile);
    // A name the debugger gave, as the window keeps files: a relative name of an existing file
    // resolved against the base directory, any other name as it is.
    std::string ResolveRunFile(const std::string& strName) const;
    // Protocol 2: AllBreakpointsCleared for the file where the debugger stands (a typed "B *").
    void OnExecutionFileCleared();
    // The runs of lines (this document's lines, or the first of them) from the settings store's
    // colours and keywords; false (no runs) without a store or with syntax colouring off.
    bool ColorizeLines(const CLineStore& lines);
    void RefreshMargin();
    // One round of a wait: pumps (sleeping until an event) and says whether to go on waiting.
    bool PumpWhileWaiting();
    void SetRunState(RunState state);
    // Queues the watches command that a stop left due, once the channel is free and the script
    // still stands there; after it the call stack the pane asked for.
    void QueueDueWatches();
    // Back to the frame where the script stands (the debugger goes back at every execution
    // command); bResumed: the script runs on, so the call stack is out of date.
    void ResetFrame(bool bResumed);

    std::string m_strScriptName;   // as the debugger gave it
    std::string m_strShownName;    // the file shown, as named; also the title
    CFileBreakpoints m_fileBreakpoints;   // protocol 2: every file's
    CPath m_pathFile;              // the file last read; empty when the last attempt failed
    CPath m_pathBase;              // relative script names are resolved against it
    int m_nCurrentLine = -1;       // 1-based; -1 for none
    CLineStore m_lines;
    CLineRuns m_runs;              // built for the line count at the last Colorize; empty = none
    mutable CLineCategories m_categories;   // told of every change of m_lines
    bool m_bColourPending = false;           // m_runs covers only the first lines; the rest is posted
    std::unique_ptr<QObject> m_pColourRest;  // receives the posted rest of the colouring
    bool m_bReady = true;
    QObject* m_pFollowUpTarget = nullptr;   // not owned

    // The channel state (ScriptDocChannel.cpp).
    std::string m_strPendingCommand;   // waiting to be fetched by the debugger; empty: none
    std::string m_strReply;            // the debugger's last reply, until a wait takes it
    CDebugDialog* m_pActiveDialog = nullptr;   // not owned
    std::vector<CPath> m_restoredFiles;        // files whose breakpoints were replayed
    std::string m_strTipExpr, m_strTipText;    // the hover cache
    std::vector<std::string> m_tempFiles;   // made by NewTempFile and not yet taken
    int m_nWaits = 0;                  // SendAndWait and WaitReply calls running (nested)
    bool m_bReleased = false;          // the channel has ended
    RunState m_runState = RunState::Starting;
    bool m_bQuitTaken = false;         // the debugger took DBG_QUIT
    bool m_bStopOptionsSent = false;   // once per run, after the first script was read
    CStopRecord m_lastStop;            // the last stop reported (protocol 2), without its values
    bool m_bWatchesDue = false;        // a stop's lists need the watches command
    std::vector<std::string> m_exchange = std::vector<std::string>(4);   // watch exchange record
    CDocumentSite* m_pSite = nullptr;   // not owned
    CallStackHandler m_fnCallStack;
    CCallFrames m_callFrames;          // the last call stack given
    bool m_bCallStackStale = true;     // not this stop's
    bool m_bCallStackDue = false;      // the pane wants it at this stop
    bool m_bCallStackAsked = false;    // the T in flight is the pane's: no dialog
    int m_nFrame = 0;                  // the chosen frame; 0 where the script stands
    std::string m_strFrameFile;        // where it stands, as the debugger replied
    int m_nFrameLine = -1;             // 1-based; -1 none
    std::unique_ptr<CCmdTarget> m_pCommands;
};

// Replays the breakpoints of the settings store to the debugger through doc: deletes all, then
// sets each one on a line in 0 .. nLineCount-1 in list order, waiting for every command to be
// fetched; stops at the first that fails. The store's list is emptied and refills as the debugger
// confirms.
void SendBreakpoints(CSettings& settings, CScriptDoc& doc, int nLineCount);
