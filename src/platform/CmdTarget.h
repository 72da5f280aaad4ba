// Command targets, CCmdUI and the command router: a command identifier is offered to the active
// view, its document, the frame and the application, in that order; the first that handles it wins.
// An update (CCmdUI) finds its handler the same way; a command nobody handles is disabled.
#pragma once
#include "platform/Types.h"
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;

// The state of one user-interface item (menu item, tool button, control) being updated.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;          // position in the menu, when it is a menu item
    QMenu* m_pMenu = nullptr;   // not owned
    QAction* m_pAction = nullptr;   // not owned; receives the state when set

    virtual ~CCmdUI() = default;
    virtual void Enable(bool bOn = true);
    virtual void SetCheck(int nCheck = 1);   // 0 unchecked, 1 checked
    virtual void SetText(const QString& text);

    bool m_bEnabled = true;
    int m_nCheck = 0;
    bool m_bEnableChanged = false;
};

// Something that takes commands: handlers are registered by identifier or identifier range.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // pUI null: run the command; else update pUI. True when this target has a handler.
    virtual bool OnCmdMsg(UINT nID, CCmdUI* pUI);
    // True when this target would run command nID (used to disable items nobody handles).
    virtual bool HasCommandHandler(UINT nID) const;

protected:
    void OnCommand(UINT nID, std::function<void()> fn);
    void OnCommandRange(UINT nFirst, UINT nLast, std::function<void(UINT)> fn);
    void OnUpdateCommand(UINT nID, std::function<void(CCmdUI*)> fn);
    void OnUpdateCommandRange(UINT nFirst, UINT nLast, std::function<void(CCmdUI*)> fn);

private:
    struct Range {
        UINT nFirst, nLast;
        std::function<void(UINT)> fnCommand;
        std::function<void(CCmdUI*)> fnUpdate;
    };
    std::vector<Range> m_handlers;
};

// The routing chain of the frame: the targets in offering order (nulls are skipped).
class CCommandRouter {
public:
    using Chain = std::function<std::vector<CCmdTarget*>()>;
    explicit CCommandRouter(Chain chain) : m_chain(std::move(chain)) {}
    // Runs the command; false when no target handles it.
    bool Execute(UINT nID) const;
    // Updates pUI: the first target with an update handler decides; without one, the item is
    // enabled when some target handles the command and disabled when none does.
    void Update(CCmdUI* pUI) const { Update(pUI, GetChain()); }
    // The same along chain, the targets as GetChain gave them: many items updated in a row ask
    // for the chain once.
    void Update(CCmdUI* pUI, const std::vector<CCmdTarget*>& chain) const;
    std::vector<CCmdTarget*> GetChain() const { return m_chain(); }

private:
    Chain m_chain;
};
