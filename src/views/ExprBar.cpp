// The expression bars: creation, the list's font, and the options-changed notification.
#include "views/ExprBar.h"
#include "platform/Events.h"
#include "platform/StringTable.h"
#include "settings/Settings.h"
#include "views/ViewUtil.h"
#include <QMainWindow>

CExprBar::CExprBar(UINT nBarId, UINT nCaptionId, UINT nListId, const char* pszName)
    : m_nBarId(nBarId), m_nCaptionId(nCaptionId), m_nListId(nListId), m_pszName(pszName)
{
}

bool CExprBar::Create(QMainWindow* pFrame)
{
    if (!pFrame)
        return false;
    setParent(pFrame);
    setObjectName(QString::fromLatin1(m_pszName));
    setWindowTitle(LoadQString(m_nCaptionId));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    SetControlId(this, m_nBarId);
    CExprListView& list = GetList();
    SetControlId(&list, m_nListId);
    list.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setWidget(&list);
    SetListFont();
    return true;
}

void CExprBar::SetListFont()
{
    if (const CFontSpec* pFont = ViewSettings().GetFont(1)) {
        LOGFONT lf;
        pFont->ToLogFont(lf);
        GetList().SetViewFont(lf);
    }
}

bool CExprBar::event(QEvent* e)
{
    if (CMessageEvent::MessageOf(e) == WM_OPTIONSCHANGED) {
        SetListFont();
        return true;
    }
    return QDockWidget::event(e);
}
