// CFileBreakpoints: the breakpoints of every file of a debug run whose debugger speaks protocol
// version 2: file, line, condition, whether the user has them enabled, and what the debugger last
// confirmed (armed, pending until the file compiles, refused with a reason). Remembered per file
// in the settings store's per-file state slots. No channel: the document sends the commands.
#pragma once
#include <QString>
#include <string>
#include <vector>

class CSettings;

// What the debugger said of a breakpoint. Sent: stored or asked for, not confirmed yet.
enum class BreakpointState { Sent, Armed, Pending, Refused };

struct CFileBreakpoint {
    std::string strFile;        // a full path, or Perl's name for a file the window cannot read
    int nLine = 0;              // 1-based
    std::string strCondition;   // "1" (DEFAULT_CONDITION) for one that always stops
    bool bEnabled = true;       // false: kept by the window only, the debugger has it deleted
    BreakpointState state = BreakpointState::Sent;
    std::string strReason;      // refused: the debugger's reason, e.g. "line 12 has no statement"
};

class CFileBreakpoints {
public:
    // The state words of FileBreakpoint (member 14). Part of the channel protocol: change both
    // sides.
    static constexpr char kArmed[] = "armed";
    static constexpr char kPending[] = "pending";
    static constexpr char kRefused[] = "refused";
    static constexpr char kCleared[] = "cleared";

    // Names one file: the same full path (resolved the same way), or the same name otherwise.
    static bool IsSameFile(const std::string& strA, const std::string& strB);

    int GetCount() const { return int(m_breakpoints.size()); }
    const CFileBreakpoint& Get(int i) const { return m_breakpoints[size_t(i)]; }
    // The breakpoint on 1-based nLine of the file; -1 for none.
    int Find(const std::string& strFile, int nLine) const;
    // Indexes of the file's breakpoints, in set order.
    std::vector<int> InFile(const std::string& strFile) const;
    // The files that have breakpoints, each once, in the order they first appear.
    std::vector<std::string> GetFiles() const;

    // A confirmation of the debugger. armed, pending and "refused REASON" record the breakpoint
    // (enabled, replacing one on that line); cleared removes an enabled one (a disabled one was
    // deleted by the window itself and stays). False, changing nothing, for any other state.
    bool Confirm(const std::string& strFile, int nLine, const std::string& strCondition,
                 const std::string& strState);
    // The window's own changes: disabling keeps the breakpoint (the caller deletes it in the
    // debugger), enabling marks it sent again.
    void SetEnabled(int i, bool bEnabled);
    void SetCondition(int i, const std::string& strCondition) { m_breakpoints[size_t(i)].strCondition = strCondition; }
    void Remove(int i);
    // Removes the file's breakpoints: all of them, or only the disabled ones.
    void RemoveFile(const std::string& strFile, bool bDisabledOnly);

    // Replaces the list with what the settings store remembers for every file (state Sent).
    void Load(const CSettings& settings);
    // Stores the file's breakpoints in its slot; nothing for a name that is no full path (a
    // string eval or -e cannot be found again in the next run).
    void Save(CSettings& settings, const std::string& strFile) const;

private:
    std::vector<CFileBreakpoint> m_breakpoints;   // in the order they were set
};

// What a breakpoint's state is in words: armed, pending (its file not compiled yet), refused
// with the debugger's reason, disabled.
QString BreakpointStateText(const CFileBreakpoint& bp);
