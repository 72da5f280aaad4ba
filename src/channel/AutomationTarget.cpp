// The automation target's link to the channel server that serves it.
#include "channel/AutomationTarget.h"
#include "channel/ChannelServer.h"

CAutomationTarget::~CAutomationTarget()
{
    if (m_pChannel)
        m_pChannel->DetachTarget();
}

bool CAutomationTarget::IsInAutomationCall() const
{
    return m_pChannel && m_pChannel->m_bServing;
}

void CAutomationTarget::NotifyCommandPending()
{
    if (m_pChannel)
        m_pChannel->OnCommandPending();
}
