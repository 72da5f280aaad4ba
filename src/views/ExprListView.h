// CExprListView: an expression list of the debugger: one row per expression showing its value,
// and a trailing empty row where a new expression is entered. The rows go to the debugger as one
// request text and the values come back as one reply text. The editable lists work on a stored
// list of the settings store; what they store is shown after the next request. Each value is the
// root of a tree whose open nodes are shown under it (asked for with the debugger's tree command,
// again after each stop) and whose scalar nodes can be given new values.
#pragma once
#include "doc/ValueTree.h"
#include "platform/CmdTarget.h"
#include "views/LineView.h"
#include <map>
#include <string>
#include <vector>

// The list's own commands, posted to itself by keys and by editing.
constexpr UINT ID_EXPR_INSERT = 32819;
constexpr UINT ID_EXPR_EDIT = 32822;
constexpr UINT ID_EXPR_DELETE = 32823;
constexpr UINT ID_EXPR_EDITED = 32824;   // after an insert or edit: repaint the list
constexpr UINT ID_EXPR_TREE_REFRESH = 32826;   // new values came: ask the open nodes again

class CExprListView : public CLineView, public CCmdTarget {
public:
    explicit CExprListView(QWidget* pParent = nullptr);

    // The tree rows plus the trailing row; clamps m_nCurLine into 0 .. number of tree rows
    // (the last tree row without a trailing row).
    int GetLineCount() override;
    // A root row: the expander glyph, the name, " = ", its value (empty before the first reply),
    // its flags once the node was asked for; rows of open nodes under it (TreeRows.h).
    void GetLineText(int line, std::string& out) override;
    COLORREF GetTextColor() override;
    COLORREF GetBackColor() override;
    // The selected row of a focused list in inverse video over its full width; flags in grey.
    void GetColorRuns(std::string& text, int line, std::vector<uint32_t>& lengths,
                      std::vector<COLORREF>& foregrounds, std::vector<COLORREF>& backgrounds,
                      COLORREF& fill) override;
    // The trailing row is a filled row with a dotted placeholder box.
    void DrawLine(CDC& dc, const RECT& row, int line, int hScroll) override;
    // Repaints the rows on screen whose look (RowLook) differs from what they show: new values
    // at a stop repaint the rows whose values changed, not the whole list.
    void InvalidateChangedRows();
    // A narrow margin keeps the text off the list's edge; it takes the row's colours.
    int GetLeftMarginWidth() override { return 4; }
    void DrawLeftMargin(CDC& dc, const RECT& cell, int line) override;

    // Fills the names for the next request.
    virtual void LoadNames() = 0;
    virtual bool IsEditable() const { return true; }
    // Editing of the stored list (nothing for a list without one); each first asks the active
    // document whether the debugger can take a command, and has the lists evaluated again.
    // firstChar, when not 0, is the text the insert dialog starts with.
    virtual void InsertAt(int index, int firstChar);
    virtual void EditAt(int index);
    virtual void DeleteAt(int index);
    void AddExpression(const std::string& strText);

    // The names joined with the expression separator; the values are emptied to as many.
    std::string GetRequestText();
    // The reply split at the expression separator becomes the values (padded to the names).
    void SetValues(const std::string& strReply);
    // At a stop, the values the debugger evaluated for strEchoed, the request it last received:
    // when that is the list's request now, they become the values (SetValues) and true; else the
    // values are emptied as by GetRequestText and false. The tree's roots are set once.
    bool ApplyEchoedValues(const std::string& strEchoed, const std::string& strValues);
    // Out of date: the values are those of an earlier stop and are drawn greyed.
    void SetStale(bool bStale);
    bool IsStale() const { return m_bStale; }

    const std::vector<std::string>& GetNames() const { return m_names; }
    const std::vector<std::string>& GetValues() const { return m_values; }
    // Whether the row is the root row of one of the names; its index in the names, else -1.
    bool IsNameRow(int line) const { return NameOfRow(line) >= 0; }
    int NameOfRow(int line) const;
    int GetTrailingRow() const { return int(m_tree.GetRows().size()); }

    // The value trees of the rows (the roots: what subs returned, then the names).
    CValueTree& GetTree() { return m_tree; }
    // Opens or closes the node of a row, loads the next page of a more row, or opens everything
    // below it; each asks the debugger (waiting) and repaints.
    void ExpandRow(int line);
    void CollapseRow(int line);
    void ExpandAllRow(int line);
    void MoreRow(int line);
    // Asks the debugger again for the open nodes; nothing when none is open.
    void RefreshTree();
    // The full value of a row as the debugger gave it; empty for the trailing and more rows.
    std::string GetRowValue(int line) const;
    // Asks for a new value (a Perl expression) for the node of the row and assigns it; the lists
    // are then evaluated again. False when the node cannot be assigned to.
    bool AssignRow(int line);
    // The row's value with stringification (ties and overloads run for that node).
    void StringifyRow(int line);
    // Copies the row's full value to the clipboard; opens it in a window of its own (bytes that
    // are not UTF-8 escaped, as in the rows).
    void CopyRowValue(int line) const;
    void ViewRowValue(int line);

    int m_nCurLine = -1;     // selected row; the trailing row counts
    int m_nWheelAccum = 0;   // wheel delta not yet turned into rows
    bool m_bStale = false;   // the values are those of an earlier stop

protected:
    // Whether the list ends with the empty row where an expression is entered.
    virtual bool HasTrailingRow() const { return true; }
    // Whether the rows begin with what the subs left at the last stop returned (the stop's
    // returned field): the Variables list.
    virtual bool ShowsReturnedValues() const { return false; }
    // The stored list the editing works on and the titles of its dialog; none by default.
    virtual std::vector<std::string>* GetStoredList() { return nullptr; }
    virtual UINT GetInsertTitle() const { return 0; }
    virtual UINT GetEditTitle() const { return 0; }

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

    std::vector<std::string> m_names;
    std::vector<std::string> m_values;   // may be shorter than m_names before the first reply
    std::vector<CReturnedValue> m_returned;   // the first roots, when ShowsReturnedValues

private:
    // The names loaded for the next request, with what the subs returned at the stop; the names
    // joined with the expression separator. The values and the tree are left as they are.
    std::string LoadRequest();
    void SetCurLine(int line);
    void OnEdit();
    // The index in the names where an insertion on the row goes (before the row's root).
    int InsertIndex(int line) const;
    // The tree's roots again from the names, values and returned values.
    void SetTreeRoots();
    const CValueTree::CRow* RowAt(int line) const;
    // What decides the pixels of a row besides the list's colours and scrolling: its text, or
    // the trailing row, or the space below the rows, and whether it is selected.
    std::string RowLook(int line);
    // Moves to the node a cycle's row links to; false for another row.
    bool FollowLink(int line);
    bool TreeKey(QKeyEvent* e);
    bool m_bPressActed = false;   // the last press opened, closed or loaded a node
    bool m_bRefreshing = false;   // a RefreshTree runs (its waits serve events)
    bool m_bRefreshAgain = false; // new values came while it ran
    CValueTree m_tree;
    std::map<int, std::string> m_drawnRows;   // by row: the look it shows, for rows last painted
                                              // in full
    void AddToList(UINT nListId, bool bWatch);
    // Whether the active document's debugger can take a command now (else it has signalled).
    bool CheckChannel() const;
    void UpdateWatches() const;
};
