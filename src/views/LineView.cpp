// The text rows of a line view: font and metrics, margins, the row painter, the character under
// a point, and the current-line keys, clicks and wheel.
#include "views/LineView.h"
#include "platform/Events.h"
#include "platform/SysColor.h"
#include "settings/FontSpec.h"
#include "views/Drawing.h"
#include "views/ImageList.h"
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QWheelEvent>
#include <algorithm>

CLineView::CLineView(QWidget* pParent) : CLineScrollWnd(pParent)
{
    // The view starts with the widget's own (system) font until its owner sets one.
    m_font = font();
    RecalcMetrics();
}

void CLineView::GetLineText(int line, std::string& out)
{
    out = m_lines[size_t(line)];
}

COLORREF CLineView::GetTextColor() { return SysColor(COLOR_WINDOWTEXT); }
COLORREF CLineView::GetBackColor() { return SysColor(COLOR_WINDOW); }

void CLineView::GetColorRuns(std::string&, int, std::vector<uint32_t>&, std::vector<COLORREF>&,
                             std::vector<COLORREF>&, COLORREF&)
{
}

int CLineView::GetLeftMarginWidth()
{
    const CImageList* pList = GetLeftImageList();
    return pList ? pList->GetImageSize().width() : 0;
}

COLORREF CLineView::GetLeftMarginColor() { return SysColor(COLOR_WINDOW); }

int CLineView::GetRightMarginWidth()
{
    const CImageList* pList = GetRightImageList();
    return pList ? pList->GetImageSize().width() : 0;
}

COLORREF CLineView::GetRightMarginColor() { return SysColor(COLOR_WINDOW); }

void CLineView::DrawMarks(CDC& dc, const RECT& cell, const CImageList* pList, unsigned marks, int x)
{
    if (!pList || marks == 0)
        return;
    const QSize size = pList->GetImageSize();
    // An image taller than the row is scaled down to the row, so it never paints into the
    // neighbouring rows' margins.
    const int h = std::min(size.height(), cell.Height());
    const int y = cell.top + cell.Height() / 2 - h / 2;
    for (int i = 0; i < pList->GetImageCount() && i < 32; ++i)
        if (marks & (1u << i))
            pList->Draw(dc.GetPainter(), i, QRect(x, y, size.width(), h));
}

void CLineView::CurLineWheel(QWheelEvent* e, int& nAccum, int nLinesPerNotch)
{
    const int delta = e->angleDelta().y();
    if (delta == 0) {
        CLineScrollWnd::wheelEvent(e);
        return;
    }
    nAccum += nLinesPerNotch * delta;
    for (; nAccum >= 120; nAccum -= 120)
        QCoreApplication::postEvent(this, new CMessageEvent(WM_VSCROLL, SB_LINEUP));
    for (; nAccum <= -120; nAccum += 120)
        QCoreApplication::postEvent(this, new CMessageEvent(WM_VSCROLL, SB_LINEDOWN));
    e->accept();
}

bool CLineView::CurLineKeyPress(QKeyEvent* e, CurLineKeys mode, const int& nCurLine, int nHChars, int& nCur,
                                int& nCount)
{
    nCount = GetLineCount();
    if (nCount <= 0)
        return false;
    const CurLineKeyResult r = CurLineKey(e->key(), mode, nCurLine, m_nTopLine, m_nHScrollPos, nCount,
                                          GetPageLines(), m_nCharWidth, nHChars);
    if (!r.bHandled)
        return false;
    if (r.bTopAsked)
        OnVScrollTo(SB_THUMBPOSITION, r.nTop);
    if (r.bHScrollAsked)
        OnHScrollTo(SB_THUMBPOSITION, r.nHScroll);
    nCur = r.bCurAsked ? r.nCur : nCurLine;
    e->accept();
    return true;
}

int CLineView::CurLineClick(QMouseEvent* e, int& nCurLine)
{
    setFocus(Qt::MouseFocusReason);
    e->accept();
    const int line = LineFromPoint(e->position().toPoint().y());
    const int n = GetLineCount();
    if (line >= 0 && n > 0)
        return line != nCurLine ? std::min(line, n - 1) : -1;
    if (nCurLine != -1) {
        nCurLine = -1;
        viewport()->update();
    }
    return -1;
}

void CLineView::DrawLeftMargin(CDC& dc, const RECT& cell, int line)
{
    dc.FillSolidRect(cell, GetLeftMarginColor());
    if (const CImageList* pList = GetLeftImageList())
        DrawMarks(dc, cell, pList, GetLeftMarks(line), 0);
}

void CLineView::DrawRightMargin(CDC& dc, const RECT& cell, int line)
{
    dc.FillSolidRect(cell, GetRightMarginColor());
    if (const CImageList* pList = GetRightImageList())
        DrawMarks(dc, cell, pList, GetRightMarks(line), cell.left);
}

namespace {
// The first boundary between user-perceived characters at or after nAt (text.size() at most): a
// piece of text drawn alone must not end inside one. Looked for in a few units around nAt, not
// in the whole text.
qsizetype GraphemeBoundaryFrom(const QString& text, qsizetype nAt)
{
    constexpr qsizetype kAround = 32;
    const qsizetype nBase = std::max<qsizetype>(0, nAt - kAround);
    const qsizetype nLength = std::min(text.size(), nAt + kAround) - nBase;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + nBase, nLength);
    finder.setPosition(nAt - nBase);
    if (finder.isAtBoundary())
        return nAt;
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? nBase + nLength : nBase + next;
}
}

void CLineView::DrawLine(CDC& dc, const RECT& row, int line, int hScroll)
{
    const QFont oldFont = dc.SelectFont(m_font);
    const int lm = GetLeftMarginWidth();
    const int rm = GetRightMarginWidth();
    const RECT left {row.left, row.top, row.left + lm, row.bottom};
    const RECT text {row.left + lm, row.top, row.right - rm, row.bottom};
    const RECT right {row.right - rm, row.top, row.right, row.bottom};
    if (lm > 0 && dc.RectVisible(left)) {
        DrawLeftMargin(dc, left, line);
        dc.ExcludeClipRect(left);
    }
    if (right.Width() > 0 && dc.RectVisible(right)) {
        DrawRightMargin(dc, right, line);
        dc.ExcludeClipRect(right);
    }
    if (text.Width() > 0 && dc.RectVisible(text)) {
        const COLORREF oldText = dc.SetTextColor(GetTextColor());
        const COLORREF oldBack = dc.SetBkColor(GetBackColor());
        const int oldMode = dc.SetBkMode(OPAQUE);
        std::string s;
        if (line >= 0 && line < GetLineCount())
            GetLineText(line, s);
        std::vector<uint32_t> lengths;
        std::vector<COLORREF> foregrounds, backgrounds;
        lengths.reserve(16);
        foregrounds.reserve(16);
        backgrounds.reserve(16);
        lengths.push_back(uint32_t(s.size()));
        foregrounds.push_back(GetTextColor());
        backgrounds.push_back(GetBackColor());
        COLORREF fill = backgrounds[0];
        GetColorRuns(s, line, lengths, foregrounds, backgrounds, fill);
        const int x0 = text.left - hScroll;   // pixel position of column 0
        int x = x0;
        if (!s.empty()) {
            // A damaged tab width must not divide by zero.
            const int tab = std::max(1, GetTabWidth()) * m_nCharWidth;
            const bool bUtf8 = IsUtf8Line(s);
            const size_t nRuns = std::min({lengths.size(), foregrounds.size(), backgrounds.size()});
            size_t consumed = 0;
            int stops[64];
            for (size_t k = 0; k < nRuns && x < text.right; ++k) {
                const size_t from = std::min(consumed, s.size());
                const size_t n = std::min<size_t>(lengths[k], s.size() - from);
                consumed += lengths[k];
                if (n == 0)
                    continue;
                dc.SetTextColor(foregrounds[k]);
                dc.SetBkColor(backgrounds[k]);
                // In pieces of about what the width left can show, so that a long line costs what
                // its visible part costs: only the text drawn is shaped.
                const QString run = DecodeBytes(std::string_view(s).substr(from, n), bUtf8);
                qsizetype at = 0;
                while (at < run.size() && x < text.right) {
                    const qsizetype nFit = 2 * qsizetype((text.right - x) / std::max(1, m_nCharWidth)) + 16;
                    const qsizetype end = run.size() - at <= nFit ? run.size() : GraphemeBoundaryFrom(run, at + nFit);
                    stops[0] = tab - (x - x0) % tab;
                    for (int i = 1; i < 64; ++i)
                        stops[i] = stops[i - 1] + tab;
                    x += TabbedTextOut(dc, x, row.top, run.mid(at, end - at), 64, stops, x);
                    at = end;
                }
            }
        }
        if (x < text.right)
            dc.FillSolidRect({x, row.top, text.right, row.bottom}, fill);
        dc.SetTextColor(oldText);
        dc.SetBkColor(oldBack);
        dc.SetBkMode(oldMode);
    }
    dc.SelectFont(oldFont);
}

void CLineView::ScrollColumns(int deltaPixels)
{
    // Only the text area moves; the margins stay where they are. Pending updates inside the
    // area move with the pixels (Qt's backing store translates them).
    RECT rc = GetClientRect();
    rc.left += GetLeftMarginWidth();
    rc.right -= GetRightMarginWidth();
    if (rc.Width() > 0)
        viewport()->scroll(deltaPixels, 0, ToQRect(rc));
}

void CLineView::SetViewFont(const QFont& font)
{
    m_font = font;
    m_font.setHintingPreference(QFont::PreferFullHinting);
    RecalcMetrics();
    viewport()->update();
}

void CLineView::SetViewFont(const LOGFONT& lf)
{
    SetViewFont(FontFromLogFont(lf));
}

void CLineView::RecalcMetrics()
{
    const QFontMetrics fm(m_font);
    m_nLineHeight = std::max(1, fm.height());
    m_nCharWidth = std::max(1, fm.averageCharWidth());
}

int CLineView::CharIndexFromPoint(int line, int x)
{
    std::string s;
    if (line >= 0 && line < GetLineCount())
        GetLineText(line, s);
    const int lm = GetLeftMarginWidth();
    if (x < lm || x >= GetClientRect().right - GetRightMarginWidth())
        return -1;
    const int col = (x - lm + m_nHScrollPos) / m_nCharWidth;
    const int tab = std::max(1, GetTabWidth());
    const bool bUtf8 = IsUtf8Line(s);
    int v = 0;
    size_t i = 0;
    while (i < s.size()) {
        v += s[i] == '\t' ? tab - v % tab : 1;
        if (v > col)
            return int(i);
        ++i;
        // The rest of a UTF-8 sequence belongs to the same column.
        while (bUtf8 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return int(s.size());
}

void CLineView::InvalidateMargin(int line)
{
    RECT rc = GetLineRect(line);
    const int lm = GetLeftMarginWidth();
    rc.right = rc.left + lm;
    if (lm > 0)
        viewport()->update(ToQRect(rc));
}

CurLineKeyResult CurLineKey(int key, CurLineKeys mode, int nCur, int nTop, int nHScroll,
                            int nCount, int nPage, int nCharWidth, int nHChars)
{
    CurLineKeyResult r;
    r.bHandled = true;
    const bool bTopOnly = mode == CurLineKeys::ScriptCtrl;
    auto cur = [&](int n) { r.bCurAsked = true; r.nCur = n; };
    auto top = [&](int n) { r.bTopAsked = true; r.nTop = n; };
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int delta = key == Qt::Key_PageUp ? -nPage : nPage;
        if (mode != CurLineKeys::List)
            top(nTop + delta);
        if (!bTopOnly)
            cur(nCur + delta);
        break;
    }
    case Qt::Key_End:
        if (bTopOnly)
            top(nCount - nPage + 1);
        else
            cur(nCount - 1);
        break;
    case Qt::Key_Home:
        if (bTopOnly)
            top(0);
        else
            cur(0);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int delta = key == Qt::Key_Up ? -1 : 1;
        if (bTopOnly)
            top(nTop + delta);
        else
            cur(nCur + delta);
        break;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        r.bHScrollAsked = true;
        r.nHScroll = nHScroll + (key == Qt::Key_Left ? -1 : 1) * nHChars * nCharWidth;
        break;
    default:
        r.bHandled = false;
        break;
    }
    return r;
}
