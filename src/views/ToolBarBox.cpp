// The tool-bar strip: border, text, and the bar's buttons placed at the right end.
#include "views/ToolBarBox.h"
#include "platform/SysColor.h"
#include "views/Drawing.h"
#include <QAction>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QToolBar>

CToolBarBox::CToolBarBox(QWidget* pParent) : QWidget(pParent)
{
    // The strip answers hit tests as transparent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CToolBarBox::Initialise()
{
    m_font = parentWidget() ? parentWidget()->font() : font();
    if (m_pToolBar)
        LayoutToolBar();
    m_bInitialised = true;
}

void CToolBarBox::SetToolBar(QToolBar* pBar)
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
    QToolBar* bar = m_pToolBar;
    bar->setProperty(kToolBarStyleProperty, bar->property(kToolBarStyleProperty).toUInt() | 1u);
    bar->adjustSize();
    if (bar->layout())
        bar->layout()->activate();
    QRect first, last;
    bool bAny = false;
    for (QAction* a : bar->actions()) {
        QWidget* w = bar->widgetForAction(a);
        if (!w || !a->isVisible())
            continue;
        if (!bAny)
            first = w->geometry();
        last = w->geometry();
        bAny = true;
    }
    if (!bAny) {
        m_rcButtons = RECT();
        return;
    }
    const RECT client = FromQRect(rect());
    RECT area {first.x(), first.y(), last.x() + last.width(), last.y() + last.height()};
    const int dx = client.right - area.right - 2;
    const int dy = (client.top + client.bottom) / 2 - area.Height() / 2 - first.y();
    area.left += dx;
    area.right += dx;
    area.top += dy;
    area.bottom += dy;
    m_rcButtons = area;
    QPoint topLeft(area.left - first.x(), area.top - first.y());
    if (QWidget* parent = bar->parentWidget())
        topLeft = mapTo(parent, topLeft);
    bar->setGeometry(QRect(topLeft, QSize(area.Width(), area.Height())));
    if (bar->layout())
        bar->layout()->activate();
}

void CToolBarBox::DrawContent(CDC& dc, const RECT& rect)
{
    dc.FillSolidRect(rect, SysColor(COLOR_BTNFACE));
    QRect rc = ToQRect(rect);
    rc.setLeft(rc.left() + 2);
    QPainter& p = dc.GetPainter();
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(rc, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, windowTitle());
}

void CToolBarBox::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    CDC dc(painter, e->region(), this);
    dc.SelectFont(m_font);
    RECT rc = FromQRect(rect());
    DrawEdge(dc, rc, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    dc.ExcludeClipRect(m_rcButtons);
    DrawContent(dc, rc);
}

bool CToolBarBox::event(QEvent* e)
{
    const bool result = QWidget::event(e);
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
    return result;
}
