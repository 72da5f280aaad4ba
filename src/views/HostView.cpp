// The host view: fills itself only without a child, sizes the child, passes the focus on.
#include "views/HostView.h"
#include "platform/Events.h"
#include "platform/SysColor.h"
#include <QCoreApplication>
#include <QPainter>

CHostView::CHostView(QWidget* pParent) : QWidget(pParent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CHostView::SetHostedWindow(QWidget* pChild)
{
    m_pHosted = pChild;
    if (m_pHosted)
        m_pHosted->setGeometry(0, 0, width(), height());
}

void CHostView::paintEvent(QPaintEvent*)
{
    if (m_pHosted)
        return;
    QPainter p(this);
    p.fillRect(rect(), ToQColor(SysColor(COLOR_WINDOW)));
}

void CHostView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_pHosted)
        m_pHosted->setGeometry(0, 0, width(), height());
}

void CHostView::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    QCoreApplication::postEvent(this, new CMessageEvent(WM_USER));
}

bool CHostView::event(QEvent* e)
{
    if (CMessageEvent::MessageOf(e) == WM_USER) {
        if (m_pHosted)
            m_pHosted->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::event(e);
}
