// CFileBreakpointsDlg: the breakpoint list of a run whose debugger names every file (protocol
// version 2): one row per breakpoint of any file with its file, line, condition, whether it is
// enabled (a check box), what the debugger made of it (armed, pending, refused and why) and the
// line's text; Go to (or a double click) shows the file at that line, Edit condition, Delete and
// Delete all. Rows change only as the document's list does (Refill).
#pragma once
#include "doc/DebugDialog.h"
#include "ui/BaseDialog.h"
#include <string>

class CScriptDoc;
class QTreeWidget;

// Line nLine (1-based) of a file on disk, without its line end; empty when it cannot be read.
std::string ReadFileLine(const std::string& strPath, int nLine);

class CFileBreakpointsDlg : public CBaseDialog, public CDebugDialog {
public:
    enum : UINT { IDD = 171 };
    enum : int {
        IDC_LIST = 1711,
        IDC_GOTO = 1712,
        IDC_EDIT = 1713,
        IDC_DELETE = 1714,
        IDC_DELETE_ALL = 1715,
    };
    enum Column : int { COL_FILE, COL_LINE, COL_CONDITION, COL_ENABLED, COL_STATE, COL_TEXT, COL_COUNT };

    // pDoc: the owning document (not owned).
    explicit CFileBreakpointsDlg(CScriptDoc* pDoc, QWidget* pParent = nullptr);

    // Fills the rows again from the document's list, keeping the selected breakpoint.
    void Refill();
    // Refills once the event loop runs again: the change may come from inside a row's own
    // notification (its check box), which must not see its row deleted.
    void OnBreakpointsChanged() override;

    QTreeWidget* GetList() const { return m_pList; }
    // The document's index of the selected row's breakpoint; -1 when none is selected.
    int GetSelectedBreakpoint() const;

protected:
    void OnInitDialog() override;

private:
    void UpdateButtons();
    void OnGoTo();
    void OnEdit();
    void OnDelete();
    void OnDeleteAll();

    CScriptDoc* m_pDoc;
    QTreeWidget* m_pList;
    bool m_bFilling = false;   // the check boxes' changes are the refill's, not the user's
};
