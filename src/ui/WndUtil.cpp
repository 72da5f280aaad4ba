// Control and command identifiers as dynamic properties, and the lookups built on them.
#include "ui/WndUtil.h"
#include "platform/CmdTarget.h"
#include "platform/Events.h"
#include <QCoreApplication>
#include <QPointer>
#include <QVariant>

void SetCtrlId(QWidget* pWnd, int nID)
{
    if (pWnd)
        pWnd->setProperty(kCtrlIdProperty, nID);
}

int GetCtrlId(const QWidget* pWnd)
{
    if (!pWnd)
        return 0;
    const QVariant v = pWnd->property(kCtrlIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

void SetCommandId(QObject* pObject, UINT nID)
{
    if (pObject)
        pObject->setProperty(kCmdIdProperty, nID);
}

UINT GetCommandId(const QObject* pObject)
{
    if (!pObject)
        return 0;
    const QVariant v = pObject->property(kCmdIdProperty);
    return v.isValid() ? v.toUInt() : 0;
}

QWidget* FindDlgItem(const QWidget* pParent, int nID)
{
    if (!pParent || nID == 0)
        return nullptr;
    const QList<QWidget*> all = pParent->findChildren<QWidget*>();
    for (QWidget* w : all)
        if (GetCtrlId(w) == nID)
            return w;
    return nullptr;
}

QWidget* ControlFromWidget(QWidget* pWnd, const QWidget* pTop)
{
    for (QWidget* w = pWnd; w && w != pTop; w = w->parentWidget()) {
        if (GetCtrlId(w) != 0)
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

CCmdTarget* AsCmdTarget(QObject* pObject) { return dynamic_cast<CCmdTarget*>(pObject); }

QWidget* FindCommandOwner(const QWidget* pWnd)
{
    for (QWidget* w = pWnd ? pWnd->parentWidget() : nullptr; w; w = w->parentWidget())
        if (AsCmdTarget(w))
            return w;
    return nullptr;
}

void SendMessageToDescendants(QWidget* pParent, UINT message, intptr_t wParam, intptr_t lParam)
{
    if (!pParent)
        return;
    // Collected first: a handler may create or delete widgets while the message goes round.
    const QList<QWidget*> all = pParent->findChildren<QWidget*>();
    QList<QPointer<QWidget>> targets(all.begin(), all.end());
    for (const QPointer<QWidget>& w : targets) {
        if (!w)
            continue;
        CMessageEvent e(message, wParam, lParam);
        QCoreApplication::sendEvent(w, &e);
    }
}
