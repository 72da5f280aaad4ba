// CFontSample: the description, the tip and the painting of the sample text.
#include "ui/FontSample.h"
#include "platform/SysColor.h"
#include <QFontMetrics>
#include <QPainter>

CFontSample::CFontSample(QWidget* pParent) : CPaintBox(pParent) {}

void CFontSample::SetFontSpec(const CFontSpec& spec, const QString* pText, const QString* pTip,
                              bool bTips)
{
    m_spec = spec;
    m_strText = pText ? *pText : GetDescriptionText(spec, false);
    m_strTip = pTip ? *pTip : GetDescriptionText(spec, true);
    setToolTip(bTips ? m_strTip : QString());
    update();
}

QString CFontSample::GetDescriptionText(const CFontSpec& spec, bool) const
{
    return QString::fromStdString(spec.GetFace());
}

bool CFontSample::DrawBackground(QPainter&, const QRect&) { return false; }

QPoint CFontSample::TextOrigin(const QRect& rect, int nTextWidth, int nTextHeight, int nAscent,
                               int nInternalLeading)
{
    const int top = rect.top();
    const int bottom = rect.top() + rect.height();   // just below the rectangle
    const int x = nTextWidth > rect.width() ? rect.left() : rect.left() + (rect.width() - nTextWidth) / 2;
    int textTop;
    if (rect.height() >= nTextHeight)
        textTop = (top + bottom + nTextHeight) / 2 - nTextHeight;
    else if (rect.height() + nInternalLeading < nTextHeight)
        textTop = bottom - nAscent;   // the baseline on the bottom edge
    else
        textTop = bottom - nTextHeight;
    return QPoint(x, textTop + nAscent);
}

void CFontSample::DrawContent(QPainter& p, const QRect& rect)
{
    const QFont font = m_spec.ToQFont(0);
    const bool bEnabled = isEnabled();
    const QColor back = ToQColor(SysColor(bEnabled ? COLOR_WINDOW : COLOR_BTNFACE));
    // A description that leaves the colour alone shows the system's text colour.
    const COLORREF clrText = m_spec.IsColorControlled() ? m_spec.GetColor(false) : SysColor(COLOR_WINDOWTEXT);
    const QColor fore = ToQColor(bEnabled ? clrText : SysColor(COLOR_GRAYTEXT));
    p.save();
    p.setClipRect(rect);
    if (!(bEnabled && DrawBackground(p, rect)))
        p.fillRect(rect, back);
    p.setFont(font);
    p.setPen(fore);
    const QFontMetrics fm(font);
    const int nPixel = font.pixelSize() > 0 ? font.pixelSize() : fm.height();
    const int nLeading = fm.height() > nPixel ? fm.height() - nPixel : 0;
    p.drawText(TextOrigin(rect, fm.horizontalAdvance(m_strText), fm.height(), fm.ascent(), nLeading),
               m_strText);
    p.restore();
}
