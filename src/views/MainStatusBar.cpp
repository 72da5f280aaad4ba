// The status bar's panes and the double-click on the line pane.
#include "views/MainStatusBar.h"
#include "platform/Events.h"
#include "ui/FrameWnd.h"
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

CMainStatusBar::CMainStatusBar(QWidget* pParent) : QStatusBar(pParent)
{
    setObjectName(QStringLiteral("StatusBar"));
    m_pPanes[0] = new QLabel(this);
    addWidget(m_pPanes[0], 1);
    for (int i = 1; i < 3; ++i) {
        m_pPanes[i] = new QLabel(this);
        m_pPanes[i]->setMinimumWidth(80);
        m_pPanes[i]->setAlignment(Qt::AlignCenter);
        addPermanentWidget(m_pPanes[i]);
    }
    // Double-clicks on a pane come to the bar.
    for (QLabel* pane : m_pPanes)
        pane->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QLabel* CMainStatusBar::GetPane(int nPane) const
{
    return nPane >= 0 && nPane < 3 ? m_pPanes[nPane] : nullptr;
}

void CMainStatusBar::SetPaneText(int nPane, const QString& text)
{
    if (QLabel* pane = GetPane(nPane))
        pane->setText(text);
}

QString CMainStatusBar::GetPaneText(int nPane) const
{
    const QLabel* pane = GetPane(nPane);
    return pane ? pane->text() : QString();
}

QRect CMainStatusBar::GetPaneRect(int nPane) const
{
    const QLabel* pane = GetPane(nPane);
    return pane ? pane->geometry() : QRect();
}

void CMainStatusBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (GetPaneRect(1).contains(e->position().toPoint())) {
        if (CFrameWnd* pFrame = AfxGetMainFrame())
            QCoreApplication::postEvent(pFrame, new CCommandEvent(ID_STATUS_LINE_DBLCLK));
    }
    QStatusBar::mouseDoubleClickEvent(e);
}
