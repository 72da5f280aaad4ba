// The Call stack pane: creation, the list's font, the options-changed notification, and the
// call stack asked for when the pane comes into view.
#include "views/CallStackBar.h"
#include "doc/ScriptDoc.h"
#include "platform/Events.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include "views/ViewUtil.h"
#include <QMainWindow>

namespace {
constexpr UINT IDS_CALL_STACK_CAPTION = 50601;
}

CCallStackBar::CCallStackBar() = default;

bool CCallStackBar::Create(QMainWindow* pFrame)
{
    if (!pFrame)
        return false;
    setParent(pFrame);
    setObjectName(QStringLiteral("CallStackBar"));   // stored in the profile's bar layout
    setWindowTitle(LoadQString(IDS_CALL_STACK_CAPTION));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    SetControlId(this, ID_VIEW_CALL_STACK_BAR);
    SetControlId(&m_list, IDC_CALL_STACK_LIST);
    m_list.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setWidget(&m_list);
    SetListFont();
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool bVisible) { OnVisibilityChanged(bVisible); });
    return true;
}

UINT CCallStackBar::GetBarId() const { return ID_VIEW_CALL_STACK_BAR; }

bool CCallStackBar::IsShown() const { return isVisible(); }

void CCallStackBar::SetListFont()
{
    if (const CFontSpec* pFont = ViewSettings().GetFont(1)) {
        LOGFONT lf;
        pFont->ToLogFont(lf);
        m_list.SetViewFont(lf);
    }
}

void CCallStackBar::OnVisibilityChanged(bool bVisible)
{
    CScriptDoc* pDoc = m_list.GetDocument();
    if (bVisible && pDoc && pDoc->IsCallStackStale())
        pDoc->RequestCallStack();
    m_list.OnFramesChanged();
}

bool CCallStackBar::event(QEvent* e)
{
    if (CMessageEvent::MessageOf(e) == WM_OPTIONSCHANGED) {
        SetListFont();
        return true;
    }
    return QDockWidget::event(e);
}
