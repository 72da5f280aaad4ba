// CExprListView: an expression list of the debugger: one row per expression showing its value,
// and a trailing empty row where a new expression is entered. The rows go to the debugger as one
// request text and the values come back as one reply text. The editable lists work on a stored
// list of the settings store; what they store is shown after the next request.
#pragma once
#include "platform/CmdTarget.h"
#include "views/LineView.h"
#include <string>
#include <vector>

// The list's own commands, posted to itself by keys and by editing.
constexpr UINT ID_EXPR_INSERT = 32819;
constexpr UINT ID_EXPR_EDIT = 32822;
constexpr UINT ID_EXPR_DELETE = 32823;
constexpr UINT ID_EXPR_EDITED = 32824;   // after an insert or edit: repaint the list

class CExprListView : public CLineView, public CCmdTarget {
public:
    explicit CExprListView(QWidget* pParent = nullptr);

    // The names plus the trailing row; clamps m_nCurLine into 0 .. number of names.
    int GetLineCount() override;
    // A name row: the name, " = ", its value (empty before the first reply).
    void GetLineText(int line, std::string& out) override;
    COLORREF GetTextColor() override;
    COLORREF GetBackColor() override;
    // The selected row of a focused list in inverse video over its full width.
    void GetColorRuns(std::string& text, int line, std::vector<uint32_t>& lengths,
                      std::vector<COLORREF>& foregrounds, std::vector<COLORREF>& backgrounds,
                      COLORREF& fill) override;
    // The trailing row is a filled row with a dotted placeholder box.
    void DrawLine(CDC& dc, const RECT& row, int line, int hScroll) override;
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
    // Out of date: the values are those of an earlier stop and are drawn greyed.
    void SetStale(bool bStale);
    bool IsStale() const { return m_bStale; }

    const std::vector<std::string>& GetNames() const { return m_names; }
    const std::vector<std::string>& GetValues() const { return m_values; }
    bool IsNameRow(int line) const { return line >= 0 && line < int(m_names.size()); }

    int m_nCurLine = -1;     // selected row; the trailing row counts
    int m_nWheelAccum = 0;   // wheel delta not yet turned into rows
    bool m_bStale = false;   // the values are those of an earlier stop

protected:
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

private:
    void SetCurLine(int line);
    void OnEdit();
    void AddToList(UINT nListId, bool bWatch);
    // Whether the active document's debugger can take a command now (else it has signalled).
    bool CheckChannel() const;
    void UpdateWatches() const;
};
