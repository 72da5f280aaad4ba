// The paint box: an optional sunken edge, then the subclass's content.
#include "views/PaintBox.h"
#include "platform/SysColor.h"
#include "views/Drawing.h"
#include <QPaintEvent>
#include <QPainter>

CPaintBox::CPaintBox(QWidget* pParent, uint32_t nStyle) : QWidget(pParent), m_nStyle(nStyle)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPaintBox::SetWindowStyle(uint32_t nStyle)
{
    m_nStyle = nStyle;
    update();
}

void CPaintBox::DrawContent(CDC& dc, const RECT& rect)
{
    dc.FillSolidRect(rect, SysColor(COLOR_WINDOW));
}

void CPaintBox::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    CDC dc(painter, e->region(), this);
    RECT rc = FromQRect(rect());
    if (m_nStyle & PBS_SUNKEN)
        DrawEdge(dc, rc, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    DrawContent(dc, rc);
}
