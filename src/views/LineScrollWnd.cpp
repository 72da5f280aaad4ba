// Row geometry, the paint loop, scroll requests and the mapping of a range and page onto QScrollBar.
#include "views/LineScrollWnd.h"
#include "platform/Events.h"
#include "platform/SysColor.h"
#include "views/Drawing.h"
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

void SetScrollInfo(QScrollBar* bar, const ScrollInfo& info)
{
    const int nMin = info.nMin;
    const int nMax = std::max(info.nMin, info.nMax);
    const long long length = static_cast<long long>(nMax) - nMin + 1;
    const int nPage = static_cast<int>(std::clamp<long long>(info.nPage, 0, length));
    const int nQtMax = std::max(nMin, nMax - std::max(nPage - 1, 0));
    bar->setPageStep(nPage);
    bar->setRange(nMin, nQtMax);
    bar->setValue(std::clamp(info.nPos, nMin, nQtMax));
}

ScrollInfo GetScrollInfo(const QScrollBar* bar)
{
    ScrollInfo info;
    info.nMin = bar->minimum();
    info.nPage = bar->pageStep();
    info.nMax = bar->maximum() + std::max(info.nPage - 1, 0);
    info.nPos = bar->value();
    return info;
}

CLineScrollWnd::CLineScrollWnd(QWidget* pParent) : QAbstractScrollArea(pParent)
{
    // Rows are painted opaquely, so a scroll moves pixels and repaints only what it uncovers.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::ArrowCursor);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollBarAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollBarAction(Qt::Horizontal, action); });
}

void CLineScrollWnd::DrawLine(CDC& dc, const RECT& row, int, int)
{
    dc.FillSolidRect(row, SysColor(COLOR_WINDOW));
}

void CLineScrollWnd::ScrollRows(int deltaRows, int lineHeight)
{
    viewport()->scroll(0, deltaRows * lineHeight);
}

void CLineScrollWnd::ScrollColumns(int deltaPixels)
{
    viewport()->scroll(deltaPixels, 0);
}

RECT CLineScrollWnd::GetClientRect() const { return FromQRect(viewport()->rect()); }

int CLineScrollWnd::GetPageLines() const { return viewport()->height() / GetLineHeight(); }

int CLineScrollWnd::GetLastVisibleLine() const
{
    return std::max(m_nTopLine, m_nTopLine + GetPageLines() - 1);
}

int CLineScrollWnd::LineFromPoint(int y)
{
    const int line = m_nTopLine + y / GetLineHeight();
    if (line < 0)
        return -1;
    return std::min(line, GetLineCount());
}

RECT CLineScrollWnd::GetLineRect(int line)
{
    RECT rc = GetClientRect();
    if (line < 0)
        return rc;
    const int h = GetLineHeight();
    const int n = GetLineCount();
    const int bottom = rc.bottom;
    if (line < n) {
        rc.top += h * (line - m_nTopLine);
        rc.bottom = rc.top + h;
    } else {
        rc.top += h * (n - m_nTopLine);
        rc.bottom = std::max(bottom, rc.top);
    }
    return rc;
}

void CLineScrollWnd::InvalidateLine(int line)
{
    viewport()->update(ToQRect(GetLineRect(line)));
}

void CLineScrollWnd::EnsureLineVisible(int line, int nearPct, int farPct)
{
    nearPct = std::clamp(nearPct, 0, 50);
    farPct = std::clamp(farPct, 0, 50);
    if (farPct < nearPct)
        farPct = nearPct;
    const int page = GetPageLines();
    const int top = m_nTopLine;
    const int last = GetLastVisibleLine();
    const int nearRows = page * nearPct / 100;
    const int farRows = page * farPct / 100;
    if (line < top + nearRows)
        OnVScrollTo(SB_THUMBPOSITION, line - farRows);
    else if (line > last - nearRows)
        OnVScrollTo(SB_THUMBPOSITION, line + farRows - page + 1);
}

void CLineScrollWnd::OnVScrollTo(int code, int pos)
{
    const int old = m_nTopLine;
    const int page = GetPageLines();
    const int n = GetLineCount();
    int top = old;
    switch (code) {
    case SB_LINEUP: top = old - 1; break;
    case SB_LINEDOWN: top = old + 1; break;
    case SB_PAGEUP: top = old - page; break;
    case SB_PAGEDOWN: top = old + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = pos; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = n - page; break;
    default: break;
    }
    if (top >= n)
        top = n - 1;
    if (top < 0)
        top = 0;
    if (top != old) {
        m_nTopLine = top;
        ScrollRows(old - top, GetLineHeight());
    }
}

void CLineScrollWnd::OnHScrollTo(int code, int pos)
{
    const int old = m_nHScrollPos;
    const int total = GetTotalWidth();
    const int step = GetHScrollStep();
    const int w = viewport()->width();
    int x = old;
    switch (code) {
    case SB_LINELEFT: x = old - step; break;
    case SB_LINERIGHT: x = old + step; break;
    case SB_PAGELEFT: x = old - w; break;
    case SB_PAGERIGHT: x = old + w; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: x = pos; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = total - w; break;
    default: break;
    }
    x = std::max(0, std::min(x, total));
    if (x != old) {
        m_nHScrollPos = x;
        ScrollColumns(old - x);
    }
}

void CLineScrollWnd::UpdateScrollBars()
{
    const int page = GetPageLines();
    const int n = GetLineCount();
    if (n > page)
        SetScrollInfo(verticalScrollBar(), {0, n - 1, page, m_nTopLine});
    else
        SetScrollInfo(verticalScrollBar(), {0, 32701, 32700, 0});
    SetScrollInfo(horizontalScrollBar(), {0, GetTotalWidth(), viewport()->width(), m_nHScrollPos});
    verticalScrollBar()->setEnabled(true);
    horizontalScrollBar()->setEnabled(true);
}

void CLineScrollWnd::paintEvent(QPaintEvent* e)
{
    {
        QPainter painter(viewport());
        CDC dc(painter, e->region(), this);
        const int h = GetLineHeight();
        const int n = GetLineCount();
        const RECT client = GetClientRect();
        RECT row {client.left, client.top, client.right, client.top + h};
        int i = m_nTopLine;
        for (; i < n && row.top < client.bottom; ++i) {
            if (dc.RectVisible(row))
                DrawLine(dc, row, i, m_nHScrollPos);
            row.top += h;
            row.bottom += h;
        }
        if (row.top < client.bottom) {
            row.bottom = client.bottom;
            if (dc.RectVisible(row))
                DrawLine(dc, row, i, m_nHScrollPos);
        }
    }
    UpdateScrollBars();
}

void CLineScrollWnd::scrollContentsBy(int, int) {}

bool CLineScrollWnd::event(QEvent* e)
{
    switch (CMessageEvent::MessageOf(e)) {
    case WM_VSCROLL: {
        const auto* m = static_cast<CMessageEvent*>(e);
        OnVScrollTo(int(m->m_wParam), int(m->m_lParam));
        return true;
    }
    case WM_HSCROLL: {
        const auto* m = static_cast<CMessageEvent*>(e);
        OnHScrollTo(int(m->m_wParam), int(m->m_lParam));
        return true;
    }
    default:
        return QAbstractScrollArea::event(e);
    }
}

void CLineScrollWnd::OnScrollBarAction(Qt::Orientation orientation, int action)
{
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    int code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    if (orientation == Qt::Vertical) {
        OnVScrollTo(code, bar->sliderPosition());
        bar->setSliderPosition(m_nTopLine);
    } else {
        OnHScrollTo(code, bar->sliderPosition());
        bar->setSliderPosition(m_nHScrollPos);
    }
}
