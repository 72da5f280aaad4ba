// CPaintBox: the edge and the content call.
#include "ui/PaintBox.h"
#include "platform/SysColor.h"
#include <QPainter>
#include <qdrawutil.h>

CPaintBox::CPaintBox(QWidget* pParent) : QWidget(pParent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPaintBox::SetBoxStyle(unsigned nStyle)
{
    m_nStyle = nStyle;
    update();
}

void CPaintBox::DrawContent(QPainter& p, const QRect& rect)
{
    p.fillRect(rect, ToQColor(SysColor(COLOR_WINDOW)));
}

void CPaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect rc = rect();
    if (m_nStyle & PBS_EDGE) {
        qDrawWinPanel(&p, rc, palette(), true);
        rc.adjust(2, 2, -2, -2);
    }
    DrawContent(p, rc);
}
