// The tip window: laying out the text within the screen part, placing and painting it.
#include "views/ValueTip.h"
#include "platform/StringTable.h"
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr UINT IDS_TIP_LINES_LEFT = 50602;   // the last line of a cut tip: %1 lines left out
constexpr int kPointerGap = 16;              // pixels between the pointer and the tip
}

CTipLayout LayOutTipText(const QString& strText, const QFont& font, int nMaxWidth, int nMaxHeight)
{
    CTipLayout out;
    const QFontMetrics fm(font);
    const int nLineHeight = fm.lineSpacing();
    // Room for the lines, and one line kept for the note when they do not all fit.
    const int nMaxLines = std::max(1, nMaxHeight / nLineHeight);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal widest = 0;
    QStringList wrapped;
    for (const QString& strLine : strText.split(u'\n')) {
        QTextLayout layout(strLine, font);
        layout.setTextOption(option);
        layout.beginLayout();
        bool bAny = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(nMaxWidth);
            widest = std::max(widest, line.naturalTextWidth());
            wrapped.append(strLine.mid(line.textStart(), line.textLength()));
            bAny = true;
        }
        layout.endLayout();
        if (!bAny)
            wrapped.append(QString());
    }
    if (wrapped.size() > nMaxLines) {
        out.nLinesLeft = int(wrapped.size()) - (nMaxLines - 1);
        wrapped = wrapped.mid(0, nMaxLines - 1);
        const QString note = FormatString1(IDS_TIP_LINES_LEFT, QString::number(out.nLinesLeft));
        widest = std::max(widest, qreal(std::min(fm.horizontalAdvance(note), nMaxWidth)));
        wrapped.append(note);
    }
    out.lines = wrapped;
    out.size = QSize(std::min(nMaxWidth, int(std::ceil(widest))), int(wrapped.size()) * nLineHeight);
    return out;
}

CValueTip::CValueTip() : QWidget(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
{
    setObjectName(QStringLiteral("valueTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
}

QSize CValueTip::MaxTextSize(const QSize& screen)
{
    return QSize(screen.width() * 2 / 3 - 2 * Margin, screen.height() / 2 - 2 * Margin);
}

void CValueTip::ShowText(const QString& strText, const QFont& font, const QPoint& ptGlobal)
{
    QScreen* pScreen = QGuiApplication::screenAt(ptGlobal);
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    const QRect avail = pScreen ? pScreen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize max = MaxTextSize(avail.size());
    m_strText = strText;
    setFont(font);
    m_layout = LayOutTipText(strText, font, max.width(), max.height());
    const QSize size = m_layout.size + QSize(2 * Margin, 2 * Margin);
    QPoint pt = ptGlobal + QPoint(2, kPointerGap);
    // Kept on the screen: to the left of the screen's right edge, above the pointer when it
    // would pass the bottom.
    pt.setX(std::max(avail.left(), std::min(pt.x(), avail.right() + 1 - size.width())));
    if (pt.y() + size.height() > avail.bottom() + 1)
        pt.setY(std::max(avail.top(), ptGlobal.y() - kPointerGap / 2 - size.height()));
    setGeometry(QRect(pt, size));
    update();
    show();
    raise();
}

void CValueTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(font());
    const QFontMetrics fm(font());
    int y = Margin + fm.ascent();
    for (const QString& strLine : m_layout.lines) {
        painter.drawText(Margin, y, strLine);
        y += fm.lineSpacing();
    }
}
