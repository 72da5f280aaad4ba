// Event types for window messages: QEvent::User + the message number, registered once each.
#include "platform/Events.h"

QEvent::Type CMessageEvent::TypeOf(UINT message)
{
    return QEvent::Type(QEvent::User + int(message));
}

UINT CMessageEvent::MessageOf(const QEvent* e)
{
    const int t = int(e->type()) - int(QEvent::User);
    return t > 0 && e->type() <= QEvent::MaxUser && dynamic_cast<const CMessageEvent*>(e) ? UINT(t) : 0;
}

CMessageEvent::CMessageEvent(UINT message, intptr_t wParam, intptr_t lParam)
    : QEvent(TypeOf(message)), m_nMessage(message), m_wParam(wParam), m_lParam(lParam)
{
}
