// CScriptDoc: the document of one debug run: the script's lines, their colour runs, and the
// state of the run that the views read. Lines come from the script file, or line by line from
// the debugger when the file cannot be read. The script is never edited or saved here.
#pragma once
#include "doc/LineRuns.h"
#include "doc/LineStore.h"
#include "platform/Document.h"
#include "search/Path.h"
#include <string>
#include <string_view>
#include <vector>

class QObject;

// Update hints of the document's views (the views use 0 and 4 among themselves).
constexpr long HINT_NEW_TEXT = 1;       // the line store was replaced
constexpr long HINT_MARGIN = 2;         // the breakpoint marks changed
constexpr long HINT_CURRENT_LINE = 3;   // the debugger's line changed, or is to be shown

class CScriptDoc : public CDocument {
public:
    CScriptDoc();
    ~CScriptDoc() override;
    CScriptDoc(const CScriptDoc&) = delete;
    CScriptDoc& operator=(const CScriptDoc&) = delete;

    // What the views read.
    int GetLineCount() const { return m_lines.GetLineCount(); }
    // Line nIndex (0-based, the caller keeps it within 0 .. count-1); valid until the lines change.
    std::string_view GetLine(int nIndex) const { return m_lines.GetLine(nIndex); }
    // Replaces the three arrays with copies of line nLine's runs (0-based). A line outside the
    // lines the runs were built for, or a document without runs, leaves them untouched.
    void GetLineRuns(int nLine, std::vector<uint32_t>& lengths, std::vector<COLORREF>& foregrounds,
                     std::vector<COLORREF>& backgrounds) const;
    // The 1-based line at which the debugger stands; -1 for none.
    int GetCurrentLine() const { return m_nCurrentLine; }
    // Recomputes the runs of every line from the settings store's colours and keywords; without
    // a store, or with syntax colouring off, the document has no runs.
    void Colorize();

    // The script as the debugger named it, where it was read from, and the base directory.
    const std::string& GetScriptName() const { return m_strScriptName; }
    const CPath& GetFilePath() const { return m_pathFile; }   // empty when the last read failed
    const CPath& GetBaseDirectory() const { return m_pathBase; }
    // False from the moment a file has been read until its follow-up has run.
    bool IsReady() const { return m_bReady; }

    // Automation entry points: what the debugger sets.
    // Reads the named script (resolved against the base directory) into the line store, colours
    // it and selects its saved state; posts ID_SCRIPT_LOADED or, when the file cannot be read,
    // ID_SCRIPT_LOAD_FAILED to the follow-up target. The same name again does nothing.
    void SetScriptName(const std::string& strName);
    // Resizes the line store: new lines are empty, surplus lines go. A negative count is ignored.
    void SetLineCount(int nCount);
    // Replaces 1-based line nLine; other numbers are ignored. The last line colours the
    // document and tells the views (HINT_NEW_TEXT).
    void SetLineText(int nLine, const std::string& strText);
    // An empty path empties the base directory.
    void SetBaseDirectory(const std::string& strPath);

    // Where the load follow-up commands are posted (the main frame; not owned); none: nowhere.
    void SetFollowUpTarget(QObject* pTarget) { m_pFollowUpTarget = pTarget; }

    // Heap bytes held by the lines and their runs.
    size_t GetMemoryUsage() const { return m_lines.GetMemoryUsage() + m_runs.GetMemoryUsage(); }

private:
    void PostFollowUp(unsigned nID) const;

    std::string m_strScriptName;   // as the debugger gave it; also the title
    CPath m_pathFile;              // the file last read; empty when the last attempt failed
    CPath m_pathBase;              // relative script names are resolved against it
    int m_nCurrentLine = -1;       // 1-based; -1 for none
    CLineStore m_lines;
    CLineRuns m_runs;              // built for the line count at the last Colorize; empty = none
    bool m_bReady = true;
    QObject* m_pFollowUpTarget = nullptr;   // not owned
};
