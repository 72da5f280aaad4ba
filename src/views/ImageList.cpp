// Image lists drawn from scalable icons, and the margin marks of the script pane and the lists.
#include "views/ImageList.h"
#include <QPainter>

void CImageList::Draw(QPainter& painter, int i, const QRect& rc) const
{
    if (i < 0 || i >= GetImageCount())
        return;
    const QIcon::Mode mode = size_t(i) < m_modes.size() ? m_modes[size_t(i)] : QIcon::Normal;
    m_images[size_t(i)].paint(&painter, rc, Qt::AlignCenter, mode);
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
