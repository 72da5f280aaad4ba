// Image lists drawn from scalable icons, and the margin marks of the script pane and the lists.
#include "views/ImageList.h"
#include <QPainter>

void CImageList::Draw(QPainter& painter, int i, const QRect& rc) const
{
    if (i < 0 || i >= GetImageCount())
        return;
    m_images[size_t(i)].paint(&painter, rc);
}

const CImageList& GetMarkImageList()
{
    static const CImageList list(QSize(20, 16),
                                 {QIcon(QStringLiteral(":/icons/mark-bookmark.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-breakpoint.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-current-line.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-execution-point.svg"))});
    return list;
}
