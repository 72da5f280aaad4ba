// The device-context state and the text, focus and edge calls on QPainter.
#include "views/Drawing.h"
#include "platform/SysColor.h"
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <vector>

QRect ToQRect(const RECT& rc) { return QRect(QPoint(rc.left, rc.top), QSize(rc.Width(), rc.Height())); }

RECT FromQRect(const QRect& rc)
{
    RECT r;
    r.left = rc.x();
    r.top = rc.y();
    r.right = rc.x() + rc.width();
    r.bottom = rc.y() + rc.height();
    return r;
}

CDC::CDC(QPainter& painter, const QRegion& visible, const QWidget* pWidget)
    : m_painter(painter), m_pWidget(pWidget), m_clip(visible), m_font(painter.font()),
      m_metrics(m_font)
{
}

bool CDC::RectVisible(const RECT& rc) const
{
    return rc.Width() > 0 && rc.Height() > 0 && m_clip.intersects(ToQRect(rc));
}

void CDC::ExcludeClipRect(const RECT& rc)
{
    if (rc.Width() <= 0 || rc.Height() <= 0)
        return;
    m_clip -= ToQRect(rc);
    m_painter.setClipRegion(m_clip);
}

QFont CDC::SelectFont(const QFont& font)
{
    QFont old = m_font;
    m_font = font;
    m_metrics = QFontMetrics(font);
    m_painter.setFont(font);
    return old;
}

COLORREF CDC::SetTextColor(COLORREF clr)
{
    const COLORREF old = m_clrText;
    m_clrText = clr;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF clr)
{
    const COLORREF old = m_clrBack;
    m_clrBack = clr;
    return old;
}

int CDC::SetBkMode(int nMode)
{
    const int old = m_nBkMode;
    m_nBkMode = nMode;
    return old;
}

void CDC::FillSolidRect(const RECT& rc, COLORREF clr)
{
    if (rc.Width() > 0 && rc.Height() > 0)
        m_painter.fillRect(ToQRect(rc), ToQColor(clr));
}

namespace {
// The position a tab at pixel x (relative to the origin) moves to.
int NextTabStop(int x, int nTabPositions, const int* pTabStops, int nDefault)
{
    if (nTabPositions <= 0 || !pTabStops)
        return (x / nDefault + 1) * nDefault;
    if (nTabPositions == 1) {
        const int step = pTabStops[0] > 0 ? pTabStops[0] : nDefault;
        return (x / step + 1) * step;
    }
    for (int i = 0; i < nTabPositions; ++i)
        if (pTabStops[i] > x)
            return pTabStops[i];
    const int last = pTabStops[nTabPositions - 1];
    int step = last - pTabStops[nTabPositions - 2];
    if (step <= 0)
        step = nDefault;
    return last + ((x - last) / step + 1) * step;
}
}

int TabbedTextOut(CDC& dc, int x, int y, const QString& text, int nTabPositions,
                  const int* pTabStops, int nTabOrigin)
{
    const QFontMetrics& fm = dc.GetFontMetrics();
    const int nDefaultTab = qMax(1, 8 * fm.averageCharWidth());
    struct Piece {
        int x;
        qsizetype from, length;
    };
    std::vector<Piece> pieces;
    int pos = x;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (true) {
        qsizetype tab = text.indexOf(QLatin1Char('\t'), start);
        const qsizetype end = tab < 0 ? n : tab;
        if (end > start) {
            const int w = fm.horizontalAdvance(QStringView(text).mid(start, end - start).toString());
            pieces.push_back({pos, start, end - start});
            pos += w;
        }
        if (tab < 0)
            break;
        pos = nTabOrigin + NextTabStop(pos - nTabOrigin, nTabPositions, pTabStops, nDefaultTab);
        start = tab + 1;
    }
    const int width = pos - x;
    QPainter& p = dc.GetPainter();
    if (dc.GetBkMode() == OPAQUE && width > 0)
        p.fillRect(QRect(x, y, width, fm.height()), ToQColor(dc.GetBkColor()));
    if (!pieces.empty()) {
        p.setPen(ToQColor(dc.GetTextColor()));
        const int baseline = y + fm.ascent();
        for (const Piece& piece : pieces)
            p.drawText(QPoint(piece.x, baseline), text.mid(piece.from, piece.length));
    }
    return width;
}

void ExtTextOut(CDC& dc, int x, int y, UINT nOptions, const RECT* pRect, const QString& text)
{
    QPainter& p = dc.GetPainter();
    if ((nOptions & ETO_OPAQUE) && pRect)
        dc.FillSolidRect(*pRect, dc.GetBkColor());
    const bool bClip = (nOptions & ETO_CLIPPED) && pRect;
    if (bClip) {
        p.save();
        p.setClipRect(ToQRect(*pRect), Qt::IntersectClip);
    }
    const QFontMetrics& fm = dc.GetFontMetrics();
    if (dc.GetBkMode() == OPAQUE && !(nOptions & ETO_OPAQUE))
        p.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), ToQColor(dc.GetBkColor()));
    p.setPen(ToQColor(dc.GetTextColor()));
    p.drawText(QPoint(x, y + fm.ascent()), text);
    if (bClip)
        p.restore();
}

void DrawFocusRect(CDC& dc, const RECT& rc)
{
    if (rc.Width() <= 0 || rc.Height() <= 0)
        return;
    QPainter& p = dc.GetPainter();
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Every other pixel of the border, in a checkerboard fixed to the device; the four strips
    // do not overlap, so each pixel is inverted once.
    const QBrush dots(Qt::white, Qt::Dense4Pattern);
    const int w = rc.Width(), h = rc.Height();
    p.fillRect(QRect(rc.left, rc.top, w, 1), dots);
    if (h > 1)
        p.fillRect(QRect(rc.left, rc.bottom - 1, w, 1), dots);
    if (h > 2) {
        p.fillRect(QRect(rc.left, rc.top + 1, 1, h - 2), dots);
        if (w > 1)
            p.fillRect(QRect(rc.right - 1, rc.top + 1, 1, h - 2), dots);
    }
    p.restore();
}

namespace {
// One ring of an edge: light and dark colours for the top-left and the bottom-right sides.
void DrawRing(QPainter& p, RECT& rc, UINT nFlags, const QColor& topLeft, const QColor& bottomRight)
{
    if (rc.Width() <= 0 || rc.Height() <= 0)
        return;
    if (nFlags & BF_TOP)
        p.fillRect(QRect(rc.left, rc.top, rc.Width(), 1), topLeft);
    if (nFlags & BF_LEFT)
        p.fillRect(QRect(rc.left, rc.top, 1, rc.Height()), topLeft);
    if (nFlags & BF_BOTTOM)
        p.fillRect(QRect(rc.left, rc.bottom - 1, rc.Width(), 1), bottomRight);
    if (nFlags & BF_RIGHT)
        p.fillRect(QRect(rc.right - 1, rc.top, 1, rc.Height()), bottomRight);
    if (nFlags & BF_LEFT)
        ++rc.left;
    if (nFlags & BF_TOP)
        ++rc.top;
    if (nFlags & BF_RIGHT)
        --rc.right;
    if (nFlags & BF_BOTTOM)
        --rc.bottom;
}
}

void DrawEdge(CDC& dc, RECT& rc, UINT nEdge, UINT nFlags)
{
    const QPalette pal = dc.GetWidget() ? dc.GetWidget()->palette() : QGuiApplication::palette();
    QPainter& p = dc.GetPainter();
    RECT inner = rc;
    // Outer ring, then inner ring, in the bevel colours of the palette.
    if (nEdge & BDR_SUNKENOUTER)
        DrawRing(p, inner, nFlags, pal.color(QPalette::Dark), pal.color(QPalette::Light));
    else if (nEdge & BDR_RAISEDOUTER)
        DrawRing(p, inner, nFlags, pal.color(QPalette::Midlight), pal.color(QPalette::Shadow));
    if (nEdge & BDR_SUNKENINNER)
        DrawRing(p, inner, nFlags, pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));
    else if (nEdge & BDR_RAISEDINNER)
        DrawRing(p, inner, nFlags, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    if (nFlags & BF_ADJUST)
        rc = inner;
}

bool IsUtf8Line(std::string_view bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n && s[i] < 0x80)
        ++i;
    while (i < n) {
        const unsigned c = s[i];
        size_t len;
        unsigned min;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            min = 0x10000;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        unsigned cp = c & (0xFF >> (len + 1));
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

QString DecodeBytes(std::string_view bytes, bool bUtf8)
{
    const auto n = qsizetype(bytes.size());
    return bUtf8 ? QString::fromUtf8(bytes.data(), n) : QString::fromLatin1(bytes.data(), n);
}

int CharacterCount(std::string_view bytes)
{
    if (!IsUtf8Line(bytes))
        return int(bytes.size());
    int n = 0;
    for (const char c : bytes)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}
