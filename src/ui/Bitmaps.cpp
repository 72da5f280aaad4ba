// The list-editing images: a new sheet, a pencil, a cross, and two arrows, on a transparent
// background so that they sit on any button face; drawn in 14 x 14 coordinates.
#include "ui/Bitmaps.h"
#include "ui/PaintedIcon.h"
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kSize = 14;

void DrawAdd(QPainter& p)
{
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(2, 1, 8, 11);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawLine(10, 6, 10, 12);
    p.drawLine(7, 9, 13, 9);
}

void DrawChange(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(QColor(230, 180, 40));
    QPainterPath pencil;
    pencil.moveTo(2, 12);
    pencil.lineTo(3, 9);
    pencil.lineTo(10, 2);
    pencil.lineTo(12, 4);
    pencil.lineTo(5, 11);
    pencil.closeSubpath();
    p.drawPath(pencil);
}

void DrawRemove(QPainter& p)
{
    p.setPen(QPen(QColor(192, 0, 0), 2));
    p.drawLine(3, 3, 11, 11);
    p.drawLine(11, 3, 3, 11);
}

void DrawArrow(QPainter& p, bool bUp)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    const QPolygon head = bUp ? QPolygon({QPoint(7, 2), QPoint(12, 7), QPoint(2, 7)})
                              : QPolygon({QPoint(7, 12), QPoint(12, 7), QPoint(2, 7)});
    p.drawPolygon(head);
    p.drawRect(bUp ? QRect(5, 7, 4, 5) : QRect(5, 2, 4, 5));
}

void DrawListEditImage(QPainter& p, int nImage)
{
    switch (nImage) {
    case 0: DrawAdd(p); break;
    case 1: DrawChange(p); break;
    case 2: DrawRemove(p); break;
    case 3: DrawArrow(p, true); break;
    default: DrawArrow(p, false); break;
    }
}
}

QIcon LoadBitmapImage(UINT nID, int nImage)
{
    if (nID != IDB_LISTEDIT || nImage < 0 || nImage >= 5)
        return QIcon();
    return PaintedIcon(QSize(kSize, kSize), [nImage](QPainter& p) { DrawListEditImage(p, nImage); });
}
