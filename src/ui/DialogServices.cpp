// The shared dialog services: an event watcher on the owner (tips, help, idle messages, popup
// menus) and, while the owner is shown, on the application (accelerators and F1 go to the
// nearest owner that takes them, before the focused control sees the key).
#include "ui/DialogServices.h"
#include "platform/AppException.h"
#include "platform/CmdTarget.h"
#include "platform/Events.h"
#include "ui/Help.h"
#include "platform/StringTable.h"
#include "ui/WndUtil.h"
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

void DoUpdateCmdUI(CCmdTarget* pTarget, CCmdUI& ui, bool bDisableIfNoHandler)
{
    if (!pTarget || ui.m_nID == 0)
        return;
    if (pTarget->OnCmdMsg(ui.m_nID, &ui))
        return;
    if (bDisableIfNoHandler && !ui.m_bEnableChanged && ui.m_nID < SC_FIRST
        && !pTarget->HasCommandHandler(ui.m_nID))
        ui.Enable(false);
}

namespace {
constexpr const char* kMenuTracked = "psMenuTracked";

bool IsHelpKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_F1 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
}

class CDialogServices::Watcher : public QObject {
public:
    explicit Watcher(CDialogServices* pOwner) : m_pOwner(pOwner)
    {
        m_pOwner->m_pSelf->installEventFilter(this);
    }
    ~Watcher() override { StopWatchingApp(); }

    bool eventFilter(QObject* pObj, QEvent* e) override
    {
        if (pObj == m_pOwner->m_pSelf)
            return OwnerEvent(e);
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)
            && pObj->isWidgetType())
            return KeyEvent(static_cast<QWidget*>(pObj), static_cast<QKeyEvent*>(e));
        return false;
    }

private:
    bool OwnerEvent(QEvent* e)
    {
        CDialogServices& s = *m_pOwner;
        QWidget* self = s.m_pSelf;
        switch (e->type()) {
        case QEvent::Show:
            WatchApp();
            return false;
        case QEvent::Hide:
            StopWatchingApp();
            return false;
        case QEvent::ChildPolished:
            // A menu of the owner is polished just before it first pops up (a child is not yet
            // fully built when it is added, so this is the first moment it is known as a menu).
            if (auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(e)->child());
                menu && !menu->property(kMenuTracked).toBool()) {
                menu->setProperty(kMenuTracked, true);
                QPointer<QMenu> p(menu);
                QObject::connect(menu, &QMenu::aboutToShow, this, [this, p] {
                    if (p && m_pOwner->m_bIdleUpdate)
                        m_pOwner->OnInitMenuPopup(p);
                });
            }
            return false;
        case QEvent::ToolTip: {
            if (!s.m_bToolTips)
                return false;
            auto* he = static_cast<QHelpEvent*>(e);
            if (s.OnNeedToolTipText(he->pos(), he->globalPos())) {
                e->accept();
                return true;
            }
            return false;
        }
        case QEvent::WhatsThis: {
            if (!(s.m_nHelpFeatures & HF_CONTEXTHELP))
                return false;
            auto* he = static_cast<QHelpEvent*>(e);
            QWidget* deepest = self->childAt(he->pos());
            s.OnHelpRequest(deepest ? deepest : self, he->globalPos(), HELP_WM_HELP);
            e->accept();
            return true;
        }
        case QEvent::ContextMenu: {
            if (!(s.m_nHelpFeatures & HF_CONTEXTMENU))
                return false;
            auto* ce = static_cast<QContextMenuEvent*>(e);
            QWidget* deepest = self->childAt(ce->pos());
            if (s.OnHelpRequest(deepest ? deepest : self, ce->globalPos(), HELP_CONTEXTMENU)) {
                e->accept();
                return true;
            }
            return false;
        }
        default:
            break;
        }
        switch (CMessageEvent::MessageOf(e)) {
        case WM_KICKIDLE:
            if (!s.m_bIdleUpdate || !s.m_bIdleChildren)
                return false;
            {
                CMessageEvent idle(WM_IDLEUPDATECMDUI, 1, 0);
                QCoreApplication::sendEvent(self, &idle);
            }
            return true;
        case WM_IDLEUPDATECMDUI:
            if (!s.m_bIdleUpdate || !s.m_bIdleChildren)
                return false;
            {
                const auto* me = static_cast<const CMessageEvent*>(e);
                SendMessageToDescendants(self, WM_IDLEUPDATECMDUI, me->m_wParam, me->m_lParam);
            }
            return true;
        default:
            return false;
        }
    }

    // Whether owner s would take this key itself.
    static bool Takes(const CDialogServices& s, const QKeyEvent* e)
    {
        if (s.m_hAccel && s.m_hAccel->Translate(e) != 0)
            return true;
        return (s.m_nHelpFeatures & HF_CONTEXTHELP) && IsHelpKey(e);
    }

    bool KeyEvent(QWidget* pReceiver, QKeyEvent* e)
    {
        CDialogServices& s = *m_pOwner;
        QWidget* self = s.m_pSelf;
        if (pReceiver != self && !self->isAncestorOf(pReceiver))
            return false;
        // An owner nearer to the focused control (a page inside a sheet) goes first.
        for (QWidget* w = pReceiver; w && w != self; w = w->parentWidget()) {
            const auto* nearer = dynamic_cast<const CDialogServices*>(w);
            if (nearer && Takes(*nearer, e))
                return false;
        }
        if (!Takes(s, e))
            return false;
        e->accept();
        if (e->type() == QEvent::ShortcutOverride)
            return true;   // the key press itself follows and is taken below
        if (e->isAutoRepeat() && IsHelpKey(e))
            return true;
        const UINT nCmd = s.m_hAccel ? s.m_hAccel->Translate(e) : 0;
        if (nCmd != 0)
            s.RunServiceCommand(nCmd);
        else
            s.OnHelpRequest(pReceiver, QCursor::pos(), HELP_WM_HELP);
        return true;
    }

    void WatchApp()
    {
        if (m_bWatchingApp)
            return;
        m_bWatchingApp = true;
        qApp->installEventFilter(this);
        if (m_pOwner->m_bIdleChildren) {
            if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
                m_idle = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, this,
                                          [this] { KickIdle(); });
        }
    }

    void StopWatchingApp()
    {
        if (!m_bWatchingApp)
            return;
        m_bWatchingApp = false;
        if (qApp)
            qApp->removeEventFilter(this);
        QObject::disconnect(m_idle);
    }

    // The event loop is about to sleep: the owner gets its WM_KICKIDLE (once per idle entry).
    void KickIdle()
    {
        if (m_bInIdle || !m_pOwner->m_bIdleUpdate || !m_pOwner->m_pSelf->isVisible())
            return;
        m_bInIdle = true;
        CMessageEvent kick(WM_KICKIDLE, 0, 0);
        QCoreApplication::sendEvent(m_pOwner->m_pSelf, &kick);
        m_bInIdle = false;
    }

    CDialogServices* m_pOwner;   // not owned: the services own this watcher
    bool m_bWatchingApp = false;
    bool m_bInIdle = false;
    QMetaObject::Connection m_idle;
};

CDialogServices::CDialogServices(QWidget* pSelf, CCmdTarget* pTarget, bool bIdleChildren)
    : m_pSelf(pSelf), m_pTarget(pTarget), m_bIdleChildren(bIdleChildren),
      m_pWatcher(std::make_unique<Watcher>(this))
{
}

CDialogServices::~CDialogServices() = default;

bool CDialogServices::ContextForWidget(QWidget* pDeepest, const QPoint& ptGlobal, bool bHitTest,
                                       uint32_t& dwContext) const
{
    for (QWidget* w = pDeepest; w && w != m_pSelf; w = w->parentWidget()) {
        if (const auto* tester = dynamic_cast<const CHelpHitTester*>(w)) {
            const QPoint pt = w->mapFromGlobal(ptGlobal);
            dwContext = bHitTest ? tester->HelpHitTestAt(pt) : tester->HelpContextAt(pt);
            return true;
        }
        const int nID = GetCtrlId(w);
        if (nID != 0) {
            if (nID == IDC_STATIC)
                return false;
            dwContext = HID_BASE_CONTROL + uint32_t(nID);
            return true;
        }
        if (w->isWindow())
            break;
    }
    return false;
}

bool CDialogServices::OnHelpRequest(QWidget* pDeepest, const QPoint& ptGlobal, UINT nHelpCmd)
{
    uint32_t dwContext = 0;
    const bool bFound = ContextForWidget(pDeepest, ptGlobal, false, dwContext);
    if (bFound)
        AfxWinHelp(dwContext, nHelpCmd);
    // A help request is always answered; a right click on nothing lets others have it.
    return bFound || nHelpCmd == HELP_WM_HELP;
}

uint32_t CDialogServices::OnHelpHitTest(const QPoint& pt) const
{
    QWidget* deepest = m_pSelf->childAt(pt);
    uint32_t dwContext = 0;
    if (deepest && ContextForWidget(deepest, m_pSelf->mapToGlobal(pt), true, dwContext))
        return dwContext;
    return HID_BASE_CONTROL;
}

bool CDialogServices::OnNeedToolTipText(const QPoint& pt, const QPoint& ptGlobal)
{
    QWidget* tool = m_pSelf->childAt(pt);
    UINT nID = 0;
    for (; tool && tool != m_pSelf; tool = tool->parentWidget()) {
        nID = GetCommandId(tool);
        if (nID == 0)
            nID = UINT(GetCtrlId(tool));
        if (nID != 0 || tool->isWindow())
            break;
    }
    if (nID == 0 || nID == UINT(IDC_STATIC) || !tool)
        return false;
    const QString text = LoadQString(nID);
    const qsizetype nl = text.indexOf(u'\n');
    if (nl < 0)
        return false;
    QToolTip::showText(ptGlobal, text.mid(nl + 1), tool);
    return true;
}

void CDialogServices::OnInitMenuPopup(QMenu* pMenu)
{
    if (!pMenu)
        ThrowAppException(E_INVALIDARG);
    const QList<QAction*> actions = pMenu->actions();
    UINT nIndex = 0;
    for (QAction* a : actions) {
        const UINT nPos = nIndex++;
        if (a->isSeparator())
            continue;
        UINT nID = GetCommandId(a);
        if (QMenu* sub = a->menu()) {
            const QList<QAction*> subActions = sub->actions();
            nID = subActions.isEmpty() ? 0 : GetCommandId(subActions.first());
        }
        if (nID == 0)
            continue;
        CCmdUI ui;
        ui.m_nID = nID;
        ui.m_nIndex = nPos;
        ui.m_pMenu = pMenu;
        ui.m_pAction = a;
        DoUpdateCmdUI(m_pTarget, ui, true);
    }
}
