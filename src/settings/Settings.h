// CSettings: every user preference and every piece of remembered state: fonts, colours and their
// scheme, options, find state, expression lists, the current script's breakpoints, bookmarks,
// watches and console history, the keyword list, the external tools and the colour palette.
// Loaded from the profile at start-up and written back at exit; in between everything changes
// in memory only.
// No widgets: the frame applies the window placement, the pickers show the palette.
#pragma once
#include "platform/Types.h"
#include "paths/Path.h"
#include "settings/ColorScheme.h"
#include "settings/FontSpec.h"
#include "tools/ToolList.h"
#include "settings/RunHistory.h"
#include "tools/ToolMacroList.h"
#include <QPoint>
#include <QRect>
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

// The colour categories of the colourer and the views.
enum ColorCategory : int {
    ccText = 0,
    ccLineNumbers,
    ccList,
    ccComment,
    ccKeyword,
    ccSingleQuoted,
    ccDoubleQuoted,
    ccCommand,
    ccMatch,
    ccSubstitute,
    ccTranslate,
    ccCount
};

// Show states and placement flags of a window placement: how the frame is shown (SW_) and how
// it comes back from minimised (WPF_).
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr unsigned WPF_SETMINPOSITION = 1;
constexpr unsigned WPF_RESTORETOMAXIMIZED = 2;

// The main frame's placement as the profile remembers it; the frame applies it to its widget.
struct WindowPlacement {
    RECT rcNormalPosition;   // the restored (not maximised) geometry, right/bottom exclusive
    int showCmd = SW_SHOWNORMAL;
    unsigned flags = 0;      // WPF_RESTORETOMAXIMIZED: maximised when restored from minimised
};

// A breakpoint as the per-file state slots keep it (nLine 0-based, as the store's lists).
struct StoredBreakpoint {
    int nLine = 0;
    std::string strCondition;
    bool bEnabled = true;
};
struct StoredFileBreakpoints {
    CPath path;
    std::vector<StoredBreakpoint> breakpoints;   // the enabled ones first, each in set order
};

class CSettings {
public:
    static constexpr int FileStateSlots = 120;       // scripts whose state is remembered
    static constexpr int FileStateFirstCode = 136;   // order character of slot 0
    static constexpr int MaxListItems = 10000;       // bound on lists read from the profile
    static constexpr int GlobalListDefaultCount = 14;

    CSettings();
    virtual ~CSettings();
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    void Load();
    // Writes everything (or deletes the whole profile when a reset is pending). Afterwards the
    // tool list and the macro list are gone: GetToolList and GetToolMacros give null.
    void Save();

    CFontSpec* GetFont(int i);   // 0 script pane, 1 debugger windows; null otherwise

    void GetAutoLines(int& before, int& after) const { before = m_nAutoLinesBefore; after = m_nAutoLinesAfter; }
    void SetAutoLines(int before, int after) { m_nAutoLinesBefore = before; m_nAutoLinesAfter = after; }
    int GetTabWidth() const { return m_nTabWidth; }
    void SetTabWidth(int n) { m_nTabWidth = n; }
    bool GetStartupWindow() const { return m_bStartupWindow; }
    void SetStartupWindow(bool b) { m_bStartupWindow = b; }
    bool GetVariableTips() const { return m_bVariableTips; }
    void SetVariableTips(bool b) { m_bVariableTips = b; }
    bool GetBreakpointTips() const { return m_bBreakpointTips; }
    void SetBreakpointTips(bool b) { m_bBreakpointTips = b; }
    // Where the debugger stops by itself: at a die nothing catches, at a die inside eval, at a
    // warning.
    bool GetStopOnDie() const { return m_bStopOnDie; }
    bool GetStopOnEvalDie() const { return m_bStopOnEvalDie; }
    bool GetStopOnWarn() const { return m_bStopOnWarn; }
    void SetStopOptions(bool bDie, bool bEvalDie, bool bWarn)
    {
        m_bStopOnDie = bDie;
        m_bStopOnEvalDie = bEvalDie;
        m_bStopOnWarn = bWarn;
    }
    // Whether a forked child of the script is debugged in a window of its own (else it runs
    // free).
    bool GetFollowForks() const { return m_bFollowForks; }
    void SetFollowForks(bool b) { m_bFollowForks = b; }
    bool GetLineNumbers() const { return m_bLineNumbers; }
    void SetLineNumbers(bool b) { m_bLineNumbers = b; }
    bool GetSyntaxColoring() const { return m_bSyntaxColoring; }
    void SetSyntaxColoring(bool b) { m_bSyntaxColoring = b; }
    int GetWheelLines() const { return m_nWheelLines; }

    // The stored colour of a category, or clrDefault when it is automatic (or no category).
    COLORREF GetForeColor(int category, COLORREF clrDefault) const;
    COLORREF GetBackColor(int category, COLORREF clrDefault) const;
    void SetColors(int category, COLORREF fore, COLORREF back);
    // The colour a category is drawn in: the stored one, or for automatic the desktop's colour
    // for the category (DesktopBackColor, then DesktopForeColor on that background), so that it
    // follows the palette. A number that is no category is drawn as text.
    COLORREF GetShownForeColor(int category) const;
    COLORREF GetShownBackColor(int category) const;
    // The scheme last chosen on the colours page (ColorSchemeId); the colours themselves are
    // stored per category and may have been changed since.
    int GetColorScheme() const { return m_nColorScheme; }
    void SetColorScheme(int n) { m_nColorScheme = n; }

    std::string GetFindText() const { return m_strFindText; }
    bool GetFindMatchCase() const { return m_bFindMatchCase; }
    bool GetFindWholeWord() const { return m_bFindWholeWord; }
    bool GetFindDown() const { return m_bFindDown; }
    void SetFindState(const std::string& text, bool matchCase, bool wholeWord, bool down);
    QPoint GetFindDialogPos() const { return m_ptFindDialog; }   // INT_MAX, INT_MAX: not placed
    void SetFindDialogPos(int x, int y) { m_ptFindDialog = QPoint(x, y); }

    std::vector<std::string>& GetWatchList() { return m_watchList; }
    std::vector<std::string>& GetGlobalList() { return m_globalList; }
    void ResetGlobalList();

    // Breakpoints: line1 is the debugger's 1-based line, every other line a 0-based index.
    int FindBreakpoint(int line) const;
    int GetBreakpointCount() const { return int(m_breakLines.size()); }
    int GetBreakpointLine(int i) const { return m_breakLines[size_t(i)]; }
    const std::string& GetBreakpointCondition(int i) const { return m_breakConditions[size_t(i)]; }
    void SetBreakpoint(int line1, const std::string& condition);
    void RemoveBreakpoint(int line1);
    void ClearBreakpoints();

    // Bookmarks: 0-based lines, kept strictly ascending.
    bool HasBookmark(int line) const;
    int GetNextBookmark(int line, bool forward) const;   // wraps around; -1 when there are none
    void ToggleBookmark(int line);
    void ClearBookmarks() { m_bookmarks.clear(); }
    const std::vector<int>& GetBookmarks() const { return m_bookmarks; }

    // The console's statements for the current script, oldest first, at most MaxListItems.
    const std::vector<std::string>& GetConsoleHistory() const { return m_consoleHistory; }
    // Appends text; nothing for an empty text or a repeat of the newest entry. A full history
    // drops its oldest entry.
    void AddConsoleHistory(const std::string& text);

    int GetKeywordCount() const { return int(m_keywords.size()); }
    const std::string& GetKeyword(int i) const { return m_keywords[size_t(i)]; }
    // Replaces the keyword list with the words of a file (one a line, ';' starts a comment
    // line); a missing file gives an empty list. Load calls it with KeywordFilePath().
    void LoadKeywordFile(const std::string& path);
    // Where the keyword file is: the program's directory, else the installed data directory;
    // empty when neither holds it.
    static std::string KeywordFilePath();

    CToolList* GetToolList() const { return m_pToolList.get(); }
    CToolMacroList* GetToolMacros() const { return m_pToolMacros.get(); }
    // The debug runs the window started, one per script (File > Recent runs).
    CRunHistory& GetRunHistory() { return m_runHistory; }
    const CRunHistory& GetRunHistory() const { return m_runHistory; }

    int GetOptionsPage() const { return m_nOptionsPage; }
    void SetOptionsPage(int n) { m_nOptionsPage = n; }
    void RequestReset() { m_bResetPending = true; }
    bool IsResetPending() const { return m_bResetPending; }

    // Per-file state: selects (and stores) the watches, breakpoints, bookmarks and console
    // history of a script.
    void LoadFileState(const std::string& path, int lineCount);
    void SaveFileState();
    const CPath& GetFileStatePath() const { return m_fileState.path; }
    int GetFileStateLineCount() const { return m_fileState.nLineCount; }
    // The breakpoints, enabled and disabled, of every file the slots remember, newest slot
    // first, files without any left out; the loaded file's enabled ones from memory (first,
    // when it has no slot yet).
    std::vector<StoredFileBreakpoints> ReadAllFileBreakpoints() const;
    // Replaces the breakpoints stored for path (taking a slot for it as SaveFileState does, and
    // making it the newest); when path is the loaded file, its enabled ones in memory too.
    void WriteFileBreakpoints(const CPath& path, const std::vector<StoredBreakpoint>& breakpoints);

    // The main window placement, stored as one string of six fixed five-character fields.
    // SaveMainWindow takes the normal geometry, the show state and the placement flags;
    // RestoreMainWindow reads it back and adjusts the application's show command. It is false
    // when nothing is stored.
    void SaveMainWindow(const RECT& rcNormal, int showState, unsigned flags);
    bool RestoreMainWindow(int& nShowCmd, WindowPlacement& placement) const;
    // The same for a Qt frame: its normal geometry and window state; restore gives the geometry
    // to apply and whether to show the frame maximised.
    void SaveMainWindow(const QRect& normalGeometry, Qt::WindowStates state);
    bool RestoreMainWindow(QRect& normalGeometry, bool& bMaximized) const;
    // The placement string itself (kept public for the frame and for tests).
    static std::string FormatPlacement(const RECT& rcNormal, int showState, unsigned flags);
    static bool ParsePlacement(const std::string& text, int& nShowCmd, WindowPlacement& placement);

    // The string-list and integer-list readers and writers over a section of the profile.
    // A missing or negative count is success and leaves the list untouched; a missing or empty
    // string item (negative integer item) ends the reading with failure, keeping the items
    // before it. Counts above MaxListItems read only MaxListItems items.
    static bool ReadStringList(std::vector<std::string>& list, const std::string& section,
                               const std::string& countName, const std::string& itemPattern);
    static bool ReadIntList(std::vector<int>& list, const std::string& section,
                            const std::string& countName, const std::string& itemPattern);
    static void WriteStringList(const std::vector<std::string>& list, const std::string& section,
                                const std::string& countName, const std::string& itemPattern);
    static void WriteIntList(const std::vector<int>& list, const std::string& section,
                             const std::string& countName, const std::string& itemPattern);

    std::array<CFontSpec, 2> m_fonts;   // 0: script pane and editor page; 1: debugger windows
    int m_nAutoLinesBefore = 3;
    int m_nAutoLinesAfter = 1;
    int m_nTabWidth = 4;
    bool m_bStartupWindow = false;
    bool m_bVariableTips = false;
    bool m_bBreakpointTips = false;
    bool m_bStopOnDie = true;
    bool m_bStopOnEvalDie = false;
    bool m_bStopOnWarn = false;
    bool m_bFollowForks = true;
    bool m_bLineNumbers = false;
    bool m_bSyntaxColoring = false;
    int m_nWheelLines = 0;
    std::vector<COLORREF> m_foreColors;   // ccCount entries; CLR_AUTOMATIC = automatic
    std::vector<COLORREF> m_backColors;
    int m_nColorScheme = csFollowDesktop;
    std::string m_strFindText;
    bool m_bFindMatchCase = false;
    bool m_bFindWholeWord = false;
    bool m_bFindDown = true;
    QPoint m_ptFindDialog{INT_MAX, INT_MAX};
    struct FileState {
        CPath path;           // the script whose state is loaded; empty = none
        int nLineCount = 0;
    } m_fileState;
    std::vector<std::string> m_watchList;
    std::vector<std::string> m_globalList;
    std::vector<int> m_breakLines;               // 0-based, in the order they were set
    std::vector<std::string> m_breakConditions;  // parallel to m_breakLines
    std::vector<int> m_bookmarks;                // 0-based, strictly ascending
    std::vector<std::string> m_consoleHistory;   // oldest first, at most MaxListItems
    std::vector<std::string> m_keywords;
    std::unique_ptr<CToolList> m_pToolList;
    std::unique_ptr<CToolMacroList> m_pToolMacros;
    int m_nOptionsPage = 0;
    std::vector<COLORREF> m_palette;
    std::vector<UINT> m_paletteNames;   // string identifiers
    bool m_bResetPending = false;
    CRunHistory m_runHistory;

private:
    void ReadWheelLines();
    // The order string with every character that is not a slot's code, and every repeat,
    // dropped, cut to FileStateSlots characters.
    static std::string ReadFileStateOrder();
    // Position in the order string of the slot that holds path, or -1.
    static int FindFileStateSlot(const std::string& order, const CPath& path);
    // The section of path's slot, made the newest in the order: its own, else a free one, else
    // the oldest (emptied of the file it held); writes the path into it.
    static std::string TakeFileStateSlot(const CPath& path);
};

// The settings store of the running program (not owned): the application sets it at start-up,
// tests set their own. Null when none is set.
CSettings* GetAppSettings();
void SetAppSettings(CSettings* pSettings);
