// CDialogServices: the services that the dialog, sheet and page bases share, each switched on by
// its member: an accelerator table, tips for controls from the string table, command-UI updates
// of popup menus and (dialogs and sheets) of child controls when the event loop goes idle, and
// context help (F1 / what's-this, help on right click, help hit-testing).
// It watches its owner's events and, while the owner is shown, the application's key events;
// it owns no widgets.
#pragma once
#include "platform/Types.h"
#include "ui/AccelTable.h"
#include <QPoint>
#include <cstdint>
#include <memory>

class QMenu;
class QWidget;
class CCmdTarget;
class CCmdUI;

constexpr uint32_t HF_CONTEXTHELP = 1;    // F1 and what's-this clicks give help on the control
constexpr uint32_t HF_CONTEXTMENU = 2;    // a right click gives help on the control
constexpr uint32_t HF_HELPHITTEST = 4;    // OnHelpHitTest answers the control's context
constexpr uint32_t HF_NOHELPBUTTON = 8;   // no Help push button (ID_HELP)
constexpr uint32_t HF_ALL = 15;

// Help contexts: a command, a resource (a property page's template) or a control.
constexpr uint32_t HID_BASE_COMMAND = 0x10000;
constexpr uint32_t HID_BASE_RESOURCE = 0x20000;
constexpr uint32_t HID_BASE_CONTROL = 0x50000;

constexpr UINT SC_FIRST = 0xF000;   // system commands are never disabled for want of a handler

// A widget that answers help requests about the points inside it itself (a tool bar, whose
// buttons have the help contexts of their commands).
class CHelpHitTester {
public:
    virtual ~CHelpHitTester() = default;
    // The help context for a request about point pt (own coordinates).
    virtual uint32_t HelpContextAt(const QPoint& pt) const = 0;
    // The answer to a help hit test at point pt (own coordinates).
    virtual uint32_t HelpHitTestAt(const QPoint& pt) const = 0;
};

// Updates one item through pTarget's update handler. Without one, and when the handler did not
// touch the item's enabling, a command that pTarget does not take is disabled when
// bDisableIfNoHandler is set (system commands excepted).
void DoUpdateCmdUI(CCmdTarget* pTarget, CCmdUI& ui, bool bDisableIfNoHandler);

class CDialogServices {
public:
    HACCEL m_hAccel = nullptr;      // not owned; translated before the owner's own key handling
    bool m_bToolTips = false;       // tips for controls from their strings (text after '\n')
    bool m_bIdleUpdate = false;     // popup-menu updates; for dialogs and sheets also idle updates
    uint32_t m_nHelpFeatures = 0;   // HF_ flags

    // WM_HELPHITTEST: the help context of the control under pt (owner's coordinates);
    // HID_BASE_CONTROL when there is none.
    virtual uint32_t OnHelpHitTest(const QPoint& pt) const;
    // WM_INITMENUPOPUP: updates the items of pMenu through the owner's handlers (separators
    // skipped; a submenu stands for its first item's command). Throws E_INVALIDARG for no menu.
    void OnInitMenuPopup(QMenu* pMenu);

protected:
    // bIdleChildren: WM_KICKIDLE / WM_IDLEUPDATECMDUI reach the owner's descendants (dialogs and
    // sheets; a page only updates its popup menus).
    CDialogServices(QWidget* pSelf, CCmdTarget* pTarget, bool bIdleChildren);
    virtual ~CDialogServices();
    CDialogServices(const CDialogServices&) = delete;
    CDialogServices& operator=(const CDialogServices&) = delete;

    // Runs command nID of the owner (an accelerator); true when it was taken.
    virtual bool RunServiceCommand(UINT nID) = 0;
    // A help request (WM_HELP when nHelpCmd is HELP_WM_HELP, a right click for HELP_CONTEXTMENU)
    // about the widget chain from pDeepest up to the owner, at ptGlobal. True when handled.
    virtual bool OnHelpRequest(QWidget* pDeepest, const QPoint& ptGlobal, UINT nHelpCmd);
    // The help context for the widget chain from pDeepest up: a help hit tester's answer, else
    // HID_BASE_CONTROL + the control's identifier. False when there is no control or it is a
    // label (IDC_STATIC).
    bool ContextForWidget(QWidget* pDeepest, const QPoint& ptGlobal, bool bHitTest,
                          uint32_t& dwContext) const;
    // TTN_NEEDTEXT: shows the tip of the tool under pt (owner's coordinates); false when the tool
    // has no identifier or its string has no newline.
    bool OnNeedToolTipText(const QPoint& pt, const QPoint& ptGlobal);

private:
    class Watcher;
    friend class Watcher;
    QWidget* m_pSelf;          // the owner (not owned)
    CCmdTarget* m_pTarget;     // the owner as command target (not owned)
    bool m_bIdleChildren;
    std::unique_ptr<Watcher> m_pWatcher;
};
