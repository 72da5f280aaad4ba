// CLineScrollWnd: a window of fixed-height rows on a QAbstractScrollArea: row geometry, the paint
// loop, the two scroll bars (an inclusive range and a page mapped exactly onto QScrollBar), scroll
// requests and bringing a row into view. Owns the scroll position; knows nothing of text.
#pragma once
#include "platform/Types.h"
#include <QAbstractScrollArea>

class CDC;
class QScrollBar;

constexpr UINT WM_HSCROLL = 0x0114;   // wParam: scroll code, lParam: thumb position
constexpr UINT WM_VSCROLL = 0x0115;

// Scroll request codes.
enum : int {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_LEFT = 6,
    SB_BOTTOM = 7,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};

// A scroll bar state: range nMin..nMax (inclusive), page size and position.
struct ScrollInfo {
    int nMin = 0, nMax = 0, nPage = 0, nPos = 0;
    bool operator==(const ScrollInfo& o) const
    {
        return nMin == o.nMin && nMax == o.nMax && nPage == o.nPage && nPos == o.nPos;
    }
};
// Sets bar to the state, normalised first (page at most the range's length, position clamped
// into what the page leaves): Qt's maximum is nMax less (page - 1).
void SetScrollInfo(QScrollBar* bar, const ScrollInfo& info);
// Reads the state back from the bar (exact for every state SetScrollInfo wrote).
ScrollInfo GetScrollInfo(const QScrollBar* bar);

class CLineScrollWnd : public QAbstractScrollArea {
public:
    explicit CLineScrollWnd(QWidget* pParent = nullptr);

    virtual int GetLineHeight() const { return 16; }
    virtual int GetLineCount() { return 256; }
    virtual int GetTotalWidth() { return 4096; }
    virtual int GetHScrollStep() { return GetLineHeight(); }
    // Paints one row (client coordinates); line may be the index after the last line, for the
    // area below the text.
    virtual void DrawLine(CDC& dc, const RECT& row, int line, int hScroll);
    // Moves pixels after m_nTopLine decreased by deltaRows / m_nHScrollPos by deltaPixels.
    virtual void ScrollRows(int deltaRows, int lineHeight);
    virtual void ScrollColumns(int deltaPixels);

    int GetTopLine() const { return m_nTopLine; }
    int GetHScrollPos() const { return m_nHScrollPos; }
    int GetPageLines() const;
    int GetLastVisibleLine() const;
    // The row under client y: -1 above the first line, GetLineCount() below the last.
    int LineFromPoint(int y);
    RECT GetLineRect(int line);
    void InvalidateLine(int line);
    void EnsureLineVisible(int line, int nearPct, int farPct);
    void OnVScrollTo(int code, int pos);
    void OnHScrollTo(int code, int pos);
    void UpdateScrollBars();
    RECT GetClientRect() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // Scrolling is driven by OnVScrollTo / OnHScrollTo; the bars only mirror the position.
    void scrollContentsBy(int dx, int dy) override;

    int m_nTopLine = 0;       // index of the row at the top of the client area
    int m_nHScrollPos = 0;    // horizontal scroll offset in pixels

private:
    void OnScrollBarAction(Qt::Orientation orientation, int action);
};
