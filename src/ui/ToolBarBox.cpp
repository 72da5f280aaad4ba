// CToolBarBox: painting the strip and placing the tool bar's buttons at its right end.
#include "ui/ToolBarBox.h"
#include "platform/SysColor.h"
#include "ui/CmdToolBar.h"
#include <QEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace ui {

CToolBarBox::CToolBarBox(QWidget* pParent) : QWidget(pParent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CToolBarBox::Initialise()
{
    m_font = parentWidget() ? parentWidget()->font() : font();
    if (m_pToolBar)
        LayoutToolBar();
    m_bInitialised = true;
}

void CToolBarBox::SetToolBar(CCmdToolBar* pBar)
{
    m_pToolBar = pBar;
    if (m_bInitialised && m_pToolBar)
        LayoutToolBar();
}

QSize CToolBarBox::GetButtonSize() const
{
    const int side = height() - 2;
    return QSize(side, side);
}

void CToolBarBox::LayoutToolBar()
{
    CCmdToolBar* bar = m_pToolBar;
    bar->m_nFlags |= CCmdToolBar::CTF_SPANONLY;
    const int n = bar->GetButtonCount();
    if (n <= 0) {
        m_rcButtons = QRect();
        return;
    }
    const QRect first = bar->GetItemRect(0);
    const QRect last = bar->GetItemRect(n - 1);
    // Win32 edges: right and bottom just outside.
    const int l = first.left(), t = first.top();
    const int r = last.left() + last.width(), b = last.top() + last.height();
    const int w = r - l, h = b - t;
    const int dx = width() - r - 2;
    const int dy = height() / 2 - h / 2 - t;
    m_rcButtons = QRect(l + dx, t + dy, w, h);
    QPoint topLeft = m_rcButtons.topLeft() - QPoint(l, t);
    if (QWidget* parent = bar->parentWidget(); parent && parent != this)
        topLeft = mapTo(parent, topLeft);
    bar->setGeometry(QRect(topLeft, m_rcButtons.size()));
    bar->AutoSize();
}

bool CToolBarBox::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Polish:
        if (!m_bInitialised)
            Initialise();
        break;
    case QEvent::WindowTitleChange:
        update();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void CToolBarBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_bInitialised && m_pToolBar)
        LayoutToolBar();
}

void CToolBarBox::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (m_bInitialised && m_pToolBar && m_pToolBar->parentWidget() != this)
        LayoutToolBar();
}

void CToolBarBox::DrawContent(QPainter& p, const QRect& rect)
{
    p.fillRect(rect, ToQColor(SysColor(COLOR_BTNFACE)));
    const QRect rc = rect.adjusted(2, 0, 0, 0);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(rc, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, windowTitle());
}

void CToolBarBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(m_font);
    QRect rc = rect();
    qDrawShadePanel(&p, rc, palette(), true, 1);
    rc.adjust(1, 1, -1, -1);
    if (!m_rcButtons.isEmpty())
        p.setClipRegion(QRegion(rc).subtracted(QRegion(m_rcButtons)));
    DrawContent(p, rc);
}

}   // namespace ui
