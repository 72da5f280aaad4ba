// CMenuButton: showing the menu on a press or the space bar, its placement, the notification.
#include "ui/MenuButton.h"
#include "platform/Events.h"
#include "ui/WndUtil.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

CMenuButton::CMenuButton(QWidget* pParent) : QPushButton(pParent) {}

CMenuButton::~CMenuButton() = default;

void CMenuButton::SetMenu(const QStringList& items, int nAnchor, int nDirection)
{
    auto menu = std::make_unique<QMenu>();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].isEmpty()) {
            menu->addSeparator();
        } else {
            QAction* a = menu->addAction(items[i]);
            a->setData(int(i + 1));
        }
    }
    m_pMenu = std::move(menu);
    m_nAnchor = nAnchor == 0 ? 6 : nAnchor;
    m_nDirection = nDirection == 0 ? 4 : nDirection;
    m_nLastChoice = 0;
}

QPoint CMenuButton::MenuPosition(const QRect& rcButton, const QSize& menuSize, int nAnchor,
                                 int nDirection)
{
    // Exclusive edges: right and bottom just outside the button.
    const int l = rcButton.left(), t = rcButton.top();
    const int r = l + rcButton.width(), b = t + rcButton.height();
    const int cx = (l + r) / 2, cy = (t + b) / 2;
    QPoint pt;
    switch (nAnchor) {
    case 1: pt = QPoint(cx, t); break;
    case 2: pt = QPoint(r, t); break;
    case 3: pt = QPoint(r, cy); break;
    case 4: pt = QPoint(r, b); break;
    case 5: pt = QPoint(cx, b); break;
    case 7: pt = QPoint(l, cy); break;
    case 8: pt = QPoint(l, t); break;
    default: pt = QPoint(l, b); break;   // 6 and anything else
    }
    // Horizontal: 0 left edge at the point, 1 centred on it, 2 right edge at it;
    // vertical: 0 top edge at the point, 1 centred, 2 bottom edge at it.
    int h = 0, v = 0;
    switch (nDirection) {
    case 1: h = 1; v = 2; break;
    case 2: h = 0; v = 2; break;
    case 3: h = 0; v = 1; break;
    case 5: h = 1; v = 0; break;
    case 6: h = 2; v = 0; break;
    case 7: h = 2; v = 1; break;
    case 8: h = 2; v = 2; break;
    default: h = 0; v = 0; break;   // 4 and anything else
    }
    const int x = pt.x() - (h == 1 ? menuSize.width() / 2 : h == 2 ? menuSize.width() : 0);
    const int y = pt.y() - (v == 1 ? menuSize.height() / 2 : v == 2 ? menuSize.height() : 0);
    return QPoint(x, y);
}

void CMenuButton::ShowMenu()
{
    if (!m_pMenu)
        return;
    setDown(true);
    const QRect rc(mapToGlobal(QPoint(0, 0)), size());
    const QPoint pos = MenuPosition(rc, m_pMenu->sizeHint(), m_nAnchor, m_nDirection);
    QAction* chosen = m_pMenu->exec(pos);
    setDown(false);
    m_nLastChoice = chosen ? chosen->data().toInt() : 0;
    if (m_nLastChoice != 0) {
        const int nID = GetCtrlId(this);
        QWidget* owner = FindCommandOwner(this);
        if (!owner)
            owner = parentWidget();
        if (owner)
            QCoreApplication::postEvent(owner, new CMessageEvent(WM_COMMAND, nID & 0xFFFF,
                                                                 reinterpret_cast<intptr_t>(this)));
    }
}

void CMenuButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && isEnabled()) {
        e->accept();
        ShowMenu();
        return;
    }
    QPushButton::mousePressEvent(e);
}

void CMenuButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && isEnabled()) {
        e->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(e);
}

void CMenuButton::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space && isEnabled()) {
        e->accept();
        if (!e->isAutoRepeat())
            ShowMenu();
        return;
    }
    QPushButton::keyPressEvent(e);
}

void CMenuButton::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space && isEnabled()) {
        e->accept();
        return;
    }
    QPushButton::keyReleaseEvent(e);
}
