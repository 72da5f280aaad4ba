// CLineListBox: a single-selection list for dialogs, shown and navigated like the other line
// views, that tells its parent of selection changes and double-clicks with a WM_COMMAND message
// carrying the control identifier and the notification code (LBN_SELCHANGE, LBN_DBLCLK).
#pragma once
#include "views/LineView.h"
#include <string>

constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;

class CLineListBox : public CLineView {
public:
    explicit CLineListBox(QWidget* pParent = nullptr);

    // Appends a row; returns the length in characters of the longest row so far.
    int AddLine(const std::string& strText);

    // The number of rows; clamps m_nCurLine (-1 without rows, else into 0 .. count - 1).
    int GetLineCount() override;
    COLORREF GetTextColor() override;
    COLORREF GetBackColor() override;
    COLORREF GetLeftMarginColor() override { return GetBackColor(); }
    int GetMaxLineLength() override { return m_nMaxLen; }
    // The mark images of the main frame's active document; none without one.
    const CImageList* GetLeftImageList() override;
    unsigned GetLeftMarks(int line) override;

    int m_nMaxLen = 0;       // characters in the longest row added so far
    int m_nCurLine = 0;      // selected row; -1 for none
    int m_nWheelAccum = 0;   // wheel delta not yet turned into rows

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void Select(int line);
    void Notify(UINT nCode);
};
