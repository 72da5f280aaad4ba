// The frame marks' images.
#include "views/FrameMarks.h"

const CImageList& GetFrameMarkImageList()
{
    static const CImageList list(QSize(20, 16),
                                 {QIcon(QStringLiteral(":/icons/mark-current-line.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-execution-point.svg")),
                                  QIcon(QStringLiteral(":/icons/mark-frame.svg"))});
    return list;
}
