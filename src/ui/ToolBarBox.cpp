// CToolBarBox: painting the strip, placing the tool bar's buttons at its right end, and passing
// mouse input on the strip to the widgets under it.
#include "ui/ToolBarBox.h"
#include "platform/SysColor.h"
#include "ui/CmdToolBar.h"
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

CToolBarBox::CToolBarBox(QWidget* pParent) : QWidget(pParent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button pass through too, for the widgets under the strip that track them.
    setMouseTracking(true);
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
    // Exclusive edges: right and bottom just outside the last button.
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
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (PassMouseThrough(static_cast<QMouseEvent*>(e)))
            return true;
        break;
    default:
        break;
    }
    const bool bResult = QWidget::event(e);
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
    return bResult;
}

bool CToolBarBox::PassMouseThrough(QMouseEvent* e)
{
    QWidget* target = m_pMouseTarget;
    if (!target) {
        if (childAt(e->position().toPoint()))
            return false;
        target = WidgetUnder(e->position().toPoint());
        if (!target)
            return false;
        // The widget that takes a press takes the moves and the release that follow it, as
        // the strip does (it holds Qt's implicit grab).
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            m_pMouseTarget = target;
    }
    if (e->buttons() == Qt::NoButton)
        m_pMouseTarget = nullptr;
    QWidget* top = window();
    QMouseEvent passed(e->type(), target->mapFrom(top, mapTo(top, e->position())),
                       e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                       e->modifiers(), e->pointingDevice());
    // The passed event climbs from the target through its ancestors, the strip's parent among
    // them, so the strip's own event goes no further.
    QCoreApplication::sendEvent(target, &passed);
    e->accept();
    return true;
}

QWidget* CToolBarBox::WidgetUnder(const QPoint& pos)
{
    QWidget* parent = parentWidget();
    if (!parent || isWindow())
        return nullptr;
    const QPoint pt = mapToParent(pos);
    const QObjectList& siblings = parent->children();
    // Later children lie above earlier ones: search down from the one just below the strip.
    for (qsizetype i = siblings.indexOf(this) - 1; i >= 0; --i) {
        QWidget* w = qobject_cast<QWidget*>(siblings.at(i));
        if (!w || w->isWindow() || w->isHidden() || w->testAttribute(Qt::WA_TransparentForMouseEvents)
            || !w->geometry().contains(pt))
            continue;
        QWidget* deepest = w->childAt(pt - w->pos());
        return deepest ? deepest : w;
    }
    return parent;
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
