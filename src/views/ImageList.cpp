// Image lists drawn from scalable icons, and the margin marks of the script pane and the lists.
#include "views/ImageList.h"
#include <QPainter>
#include <QStyle>

void CImageList::Draw(QPainter& painter, int i, const QRect& rc) const
{
    if (i < 0 || i >= GetImageCount())
        return;
    const QIcon::Mode mode = size_t(i) < m_modes.size() ? m_modes[size_t(i)] : QIcon::Normal;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    m_drawn.resize(m_images.size());
    CDrawn& drawn = m_drawn[size_t(i)];
    if (drawn.size != rc.size() || drawn.dpr != dpr) {
        // What QIcon::paint draws: the image at its size within rc, centred.
        drawn.size = rc.size();
        drawn.dpr = dpr;
        drawn.actual = m_images[size_t(i)].actualSize(rc.size(), mode);
        drawn.pixmap = m_images[size_t(i)].pixmap(drawn.actual, dpr, mode);
    }
    painter.drawPixmap(QStyle::alignedRect(painter.layoutDirection(), Qt::AlignCenter, drawn.actual, rc),
                       drawn.pixmap);
}

const CImageList& GetMarkImageList()
{
    static const CImageList list(QSize(20, 16),
                                 {QIcon(QStringLiteral(":/icons/mark-bookmark.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-breakpoint.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-conditional-breakpoint.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-pending-breakpoint.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-disabled-breakpoint.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-refused-breakpoint.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-current-line.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-execution-point.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-execution-point.svg"))},
                                 {QIcon::Normal, QIcon::Normal, QIcon::Normal, QIcon::Normal,
                                  QIcon::Normal, QIcon::Normal, QIcon::Normal, QIcon::Normal,
                                  QIcon::Disabled});
    return list;
}
