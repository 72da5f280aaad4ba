// The automation target's link to the channel server that serves it.
#include "doc/AutomationTarget.h"
#include "doc/ChannelServer.h"

CAutomationTarget::~CAutomationTarget()
{
    if (m_pChannel)
        m_pChannel->DetachTarget();
}

void CAutomationTarget::NotifyCommandPending()
{
    if (m_pChannel)
        m_pChannel->OnCommandPending();
}
