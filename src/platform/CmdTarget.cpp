// Command handlers by identifier range, CCmdUI state, and routing along the frame's chain.
#include "platform/CmdTarget.h"
#include <QAction>

void CCmdUI::Enable(bool bOn)
{
    m_bEnabled = bOn;
    m_bEnableChanged = true;
    if (m_pAction)
        m_pAction->setEnabled(bOn);
}

void CCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    if (m_pAction) {
        m_pAction->setCheckable(true);
        m_pAction->setChecked(nCheck != 0);
    }
}

void CCmdUI::SetText(const QString& text)
{
    if (m_pAction)
        m_pAction->setText(text);
}

bool CCmdTarget::OnCmdMsg(UINT nID, CCmdUI* pUI)
{
    for (const Range& r : m_handlers) {
        if (nID < r.nFirst || nID > r.nLast)
            continue;
        if (pUI) {
            if (r.fnUpdate) {
                r.fnUpdate(pUI);
                return true;
            }
        } else if (r.fnCommand) {
            r.fnCommand(nID);
            return true;
        }
    }
    return false;
}

bool CCmdTarget::HasCommandHandler(UINT nID) const
{
    for (const Range& r : m_handlers)
        if (nID >= r.nFirst && nID <= r.nLast && r.fnCommand)
            return true;
    return false;
}

void CCmdTarget::OnCommand(UINT nID, std::function<void()> fn)
{
    m_handlers.push_back({nID, nID, [fn = std::move(fn)](UINT) { fn(); }, nullptr});
}

void CCmdTarget::OnCommandRange(UINT nFirst, UINT nLast, std::function<void(UINT)> fn)
{
    m_handlers.push_back({nFirst, nLast, std::move(fn), nullptr});
}

void CCmdTarget::OnUpdateCommand(UINT nID, std::function<void(CCmdUI*)> fn)
{
    m_handlers.push_back({nID, nID, nullptr, std::move(fn)});
}

void CCmdTarget::OnUpdateCommandRange(UINT nFirst, UINT nLast, std::function<void(CCmdUI*)> fn)
{
    m_handlers.push_back({nFirst, nLast, nullptr, std::move(fn)});
}

bool CCommandRouter::Execute(UINT nID) const
{
    for (CCmdTarget* t : m_chain())
        if (t && t->OnCmdMsg(nID, nullptr))
            return true;
    return false;
}

void CCommandRouter::Update(CCmdUI* pUI, const std::vector<CCmdTarget*>& chain) const
{
    for (CCmdTarget* t : chain)
        if (t && t->OnCmdMsg(pUI->m_nID, pUI))
            return;
    // No update handler: enabled exactly when someone would take the command. Probing with a
    // command would run it, so targets report handler presence through HasCommandHandler.
    bool handled = false;
    for (CCmdTarget* t : chain)
        if (t && t->HasCommandHandler(pUI->m_nID))
            handled = true;
    pUI->Enable(handled);
}
