// CBreakpointsDlg: the breakpoint list of the script: one row per breakpoint of the settings
// store, ordered by line, with Go to, Edit, New, Delete and Delete all. The buttons only send
// commands; the list is filled again when the debugger confirms a change (Refill).
#pragma once
#include "doc/DebugDialog.h"
#include "ui/BaseDialog.h"
#include <QString>
#include <string>
#include <vector>

class CScriptDoc;
class CSettings;
class QListWidget;

// The rows of the list: breakpoint indexes of the settings store ordered by line, breakpoints on
// the same line in list order; and the row to select.
struct BreakpointRows {
    std::vector<int> breakpoints;   // row r shows breakpoint breakpoints[r]
    int nSelect = -1;               // -1 only when there are no rows
};
// nOldSel: the row selected before the refill (-1 none); nCaretLine: 0-based. Without a remembered
// selection the caret line's first breakpoint is selected, else row 0; a remembered row past the
// end selects the last row.
BreakpointRows OrderBreakpoints(const CSettings& settings, int nOldSel, int nCaretLine);
// "Line n (always)" for the unconditional condition "1", else "Line n (when cond)".
QString BreakpointRowText(int nLine0, const std::string& strCondition);

class CBreakpointsDlg : public CBaseDialog, public CDebugDialog {
public:
    enum : UINT { IDD = 136 };
    enum : int {
        IDC_GOTO = 1017,
        IDC_EDIT = 1018,
        IDC_NEW = 1019,
        IDC_DELETE = 1020,
        IDC_DELETE_ALL = 1021,
        IDC_LIST = 1015,
    };

    // pDoc: the owning document (not owned); nCaretLine: the script pane's 0-based line.
    CBreakpointsDlg(CScriptDoc* pDoc, int nCaretLine, QWidget* pParent = nullptr);

    // Fills the list again from the settings store, keeping the selected row where it can.
    void Refill();
    void OnBreakpointsChanged() override { Refill(); }

    QListWidget* GetList() const { return m_pList; }
    // The breakpoint (settings index) of the selected row; -1 when none is selected.
    int GetSelectedBreakpoint() const;

protected:
    void OnInitDialog() override;

private:
    void UpdateButtons();
    void OnGoTo();
    void OnEdit();
    void OnNew();
    void OnDelete();
    void OnDeleteAll();

    CScriptDoc* m_pDoc;
    int m_nCaretLine;
    QListWidget* m_pList;
};
