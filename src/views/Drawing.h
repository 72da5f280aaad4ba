// CDC, a device context on top of QPainter: the state a painter of rows and boxes works with
// (visible region, text and background colour, background mode, font), and the text and edge
// calls TabbedTextOut, ExtTextOut, DrawFocusRect and DrawEdge that draw with it.
// Draws only; knows nothing of views or documents.
#pragma once
#include "platform/Types.h"
#include <QFont>
#include <QFontMetrics>
#include <QRegion>
#include <QString>
#include <string_view>

class QPainter;
class QRect;
class QWidget;

constexpr int TRANSPARENT = 1;   // background modes
constexpr int OPAQUE = 2;

constexpr UINT ETO_OPAQUE = 0x0002;   // ExtTextOut options
constexpr UINT ETO_CLIPPED = 0x0004;

// DrawEdge: border kinds and which sides.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_ADJUST = 0x2000;   // shrink the rectangle to the inside of the drawn edge

QRect ToQRect(const RECT& rc);
RECT FromQRect(const QRect& rc);

// A painter with the drawing state of a device context. The visible region is where painting
// may show (the paint event's region); ExcludeClipRect takes parts away from it for good.
// The palette for edges and system colours is the one of the widget, when one is given.
class CDC {
public:
    CDC(QPainter& painter, const QRegion& visible, const QWidget* pWidget = nullptr);

    QPainter& GetPainter() { return m_painter; }
    const QWidget* GetWidget() const { return m_pWidget; }

    // True when some part of rc lies in the visible region.
    bool RectVisible(const RECT& rc) const;
    void ExcludeClipRect(const RECT& rc);
    const QRegion& GetClipRegion() const { return m_clip; }

    // Each returns the previous value.
    QFont SelectFont(const QFont& font);
    COLORREF SetTextColor(COLORREF clr);
    COLORREF SetBkColor(COLORREF clr);
    int SetBkMode(int nMode);
    const QFont& GetFont() const { return m_font; }
    COLORREF GetTextColor() const { return m_clrText; }
    COLORREF GetBkColor() const { return m_clrBack; }
    int GetBkMode() const { return m_nBkMode; }
    const QFontMetrics& GetFontMetrics() const { return m_metrics; }

    void FillSolidRect(const RECT& rc, COLORREF clr);

private:
    QPainter& m_painter;
    const QWidget* m_pWidget;   // not owned; may be null
    QRegion m_clip;
    QFont m_font;
    QFontMetrics m_metrics;
    COLORREF m_clrText = 0;
    COLORREF m_clrBack = 0xFFFFFF;
    int m_nBkMode = OPAQUE;
};

// Draws text at (x, y = top of the text cell) in the text colour, expanding tabs to the stops:
// pTabStops holds nTabPositions ascending positions in pixels relative to nTabOrigin; a tab
// moves to the first stop right of the current position, and beyond the last stop the spacing
// of the last two goes on. In opaque mode the whole drawn extent, tab gaps included, is filled
// with the background colour. Returns the drawn width in pixels.
int TabbedTextOut(CDC& dc, int x, int y, const QString& text, int nTabPositions,
                  const int* pTabStops, int nTabOrigin);

// Draws text with its top-left at (x, y). ETO_OPAQUE fills *pRect with the background colour
// first; ETO_CLIPPED keeps the text inside *pRect. pRect may be null without those options.
void ExtTextOut(CDC& dc, int x, int y, UINT nOptions, const RECT* pRect, const QString& text);

// A dotted rectangle drawn by inverting the pixels, so drawing it twice removes it.
void DrawFocusRect(CDC& dc, const RECT& rc);

// Draws a raised or sunken border on the sides named by nFlags in the palette's bevel colours;
// with BF_ADJUST, rc becomes the area inside the border.
void DrawEdge(CDC& dc, RECT& rc, UINT nEdge, UINT nFlags);

// Script bytes as text for one line: valid UTF-8 is decoded as UTF-8, anything else as Latin-1.
// IsUtf8Line decides for the whole line; DecodeBytes then decodes any piece of it the same way.
bool IsUtf8Line(std::string_view bytes);
QString DecodeBytes(std::string_view bytes, bool bUtf8);
// The number of characters of a line: UTF-8 sequences of a valid UTF-8 line count as one.
int CharacterCount(std::string_view bytes);
