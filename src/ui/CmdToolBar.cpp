// CCmdToolBar: building the buttons, sending their commands, idle updates, help, painting.
#include "ui/CmdToolBar.h"
#include "platform/CmdTarget.h"
#include "platform/Events.h"
#include "ui/Bitmaps.h"
#include "ui/WndUtil.h"
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QToolButton>

namespace {
// The state of a dialog control being updated.
class CControlCmdUI : public CCmdUI {
public:
    explicit CControlCmdUI(QWidget* pControl) : m_pControl(pControl) {}
    void Enable(bool bOn) override
    {
        CCmdUI::Enable(bOn);
        m_pControl->setEnabled(bOn);
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        if (auto* box = qobject_cast<QCheckBox*>(m_pControl))
            box->setCheckState(nCheck == 2 ? Qt::PartiallyChecked : nCheck ? Qt::Checked : Qt::Unchecked);
        else if (auto* b = qobject_cast<QAbstractButton*>(m_pControl); b && b->isCheckable())
            b->setChecked(nCheck != 0);
    }
    void SetText(const QString& text) override
    {
        if (auto* b = qobject_cast<QAbstractButton*>(m_pControl))
            b->setText(text);
    }

private:
    QWidget* m_pControl;
};

// The state of one of the bar's buttons: checking clears both states first; a tool button has
// no look for "indeterminate" (2), which shows as not checked.
class CButtonCmdUI : public CCmdUI {
public:
    void SetCheck(int nCheck) override
    {
        m_nCheck = nCheck;
        if (m_pAction) {
            m_pAction->setCheckable(true);
            m_pAction->setChecked(nCheck == 1);
        }
    }
};
}

CCmdToolBar::CCmdToolBar(QWidget* pParent) : QWidget(pParent) {}

CCmdToolBar::~CCmdToolBar() = default;

QWidget* CCmdToolBar::GetOwner() const
{
    return m_pOwner ? m_pOwner : FindCommandOwner(this);
}

void CCmdToolBar::SetButtons(const int* pCommands, const int* pImages, int nCount, UINT nIDBitmap,
                             int nBitmapWidth, int nBitmapHeight, int nButtonWidth, int nButtonHeight)
{
    for (Item& it : m_items) {
        delete it.pButton;
        delete it.pAction;
    }
    m_items.clear();
    const QSize imageSize(nBitmapWidth, nBitmapHeight);
    m_buttonSize = nButtonWidth > 0 && nButtonHeight > 0 ? QSize(nButtonWidth, nButtonHeight)
                                                         : imageSize + QSize(7, 7);
    int nButtons = 0;
    int x = 0;
    for (int i = 0; pCommands && i < nCount; ++i) {
        Item it{UINT(pCommands[i]), -1, nullptr, nullptr, QRect()};
        if (it.nCommand == 0) {
            it.rc = QRect(x, 0, kSeparatorWidth, m_buttonSize.height());
        } else {
            it.nImage = pImages ? pImages[i] : nButtons;
            ++nButtons;
            it.pAction = new QAction(this);
            SetCommandId(it.pAction, it.nCommand);
            it.pAction->setIcon(LoadBitmapImage(nIDBitmap, it.nImage));
            const UINT nCmd = it.nCommand;
            connect(it.pAction, &QAction::triggered, this, [this, nCmd] {
                if (QWidget* owner = GetOwner()) {
                    CMessageEvent cmd(WM_COMMAND, nCmd, 0);
                    QCoreApplication::sendEvent(owner, &cmd);
                }
            });
            it.pButton = new QToolButton(this);
            it.pButton->setDefaultAction(it.pAction);
            it.pButton->setToolTip(QString());   // tips come from the owner's string table
            it.pButton->setAutoRaise(true);
            it.pButton->setFocusPolicy(Qt::NoFocus);
            it.pButton->setIconSize(imageSize);
            SetCommandId(it.pButton, it.nCommand);
            it.rc = QRect(QPoint(x, 0), m_buttonSize);
            it.pButton->setGeometry(it.rc);
            it.pButton->show();
        }
        x += it.rc.width();
        m_items.push_back(it);
    }
    AutoSize();
}

void CCmdToolBar::AutoSize()
{
    int w = 0;
    for (const Item& it : m_items)
        w += it.rc.width();
    resize(w, m_items.empty() ? 0 : m_buttonSize.height());
}

void CCmdToolBar::SetButtonSize(const QSize& size)
{
    if (size.width() <= 0 || size.height() <= 0 || size == m_buttonSize)
        return;
    m_buttonSize = size;
    int x = 0;
    for (Item& it : m_items) {
        it.rc = QRect(x, 0, it.nCommand == 0 ? kSeparatorWidth : size.width(), size.height());
        if (it.pButton)
            it.pButton->setGeometry(it.rc);
        x += it.rc.width();
    }
    AutoSize();
}

QRect CCmdToolBar::GetItemRect(int i) const
{
    return i >= 0 && i < GetButtonCount() ? m_items[size_t(i)].rc : QRect();
}

UINT CCmdToolBar::GetButtonCommand(int i) const
{
    return i >= 0 && i < GetButtonCount() ? m_items[size_t(i)].nCommand : 0;
}

int CCmdToolBar::GetButtonImage(int i) const
{
    return i >= 0 && i < GetButtonCount() ? m_items[size_t(i)].nImage : -1;
}

QToolButton* CCmdToolBar::GetButton(int i) const
{
    return i >= 0 && i < GetButtonCount() ? m_items[size_t(i)].pButton : nullptr;
}

int CCmdToolBar::ItemAt(const QPoint& pt) const
{
    for (int i = 0; i < GetButtonCount(); ++i)
        if (m_items[size_t(i)].rc.contains(pt))
            return i;
    return -1;
}

uint32_t CCmdToolBar::HelpContextAt(const QPoint& pt) const
{
    const int i = ItemAt(pt);
    if (i >= 0 && m_items[size_t(i)].nCommand != 0)
        return HID_BASE_COMMAND + m_items[size_t(i)].nCommand;
    return HID_BASE_CONTROL + uint32_t(GetCtrlId(this));
}

uint32_t CCmdToolBar::HelpHitTestAt(const QPoint& pt) const
{
    // The buttons are not controls of their own; only child widgets with an identifier count.
    QWidget* child = childAt(pt);
    const int nID = child ? GetCtrlId(child) : 0;
    return nID != 0 ? HID_BASE_CONTROL + uint32_t(nID) : 0x5FFFF;
}

void CCmdToolBar::OnIdleUpdate(bool bDisableIfNoHandler)
{
    QWidget* owner = GetOwner();
    CCmdTarget* target = AsCmdTarget(owner);
    if (!target)
        return;
    for (const Item& it : m_items) {
        if (it.nCommand == 0)
            continue;
        CButtonCmdUI ui;
        ui.m_nID = it.nCommand;
        ui.m_pAction = it.pAction;
        DoUpdateCmdUI(target, ui, bDisableIfNoHandler);
    }
    // Then the owner's own controls. Only push buttons are disabled for want of a handler.
    const QList<QWidget*> controls = owner->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        const int nID = GetCtrlId(w);
        if (nID == 0 || nID == IDC_STATIC || FindCommandOwner(w) != owner)
            continue;
        CControlCmdUI ui(w);
        ui.m_nID = UINT(nID);
        DoUpdateCmdUI(target, ui, bDisableIfNoHandler && qobject_cast<QPushButton*>(w) != nullptr);
    }
}

bool CCmdToolBar::event(QEvent* e)
{
    if (CMessageEvent::MessageOf(e) == WM_IDLEUPDATECMDUI) {
        if (isVisible())
            OnIdleUpdate(static_cast<CMessageEvent*>(e)->m_wParam != 0);
        return true;
    }
    return QWidget::event(e);
}

void CCmdToolBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if ((m_nFlags & CTF_SPANONLY) && !m_items.empty()) {
        const QRect span = m_items.front().rc.united(m_items.back().rc);
        p.setClipRect(span);
    }
    p.fillRect(rect(), palette().button());
}
