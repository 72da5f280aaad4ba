// CBasePropertySheet: the tab widget and buttons, the run, page OK / Cancel, help over tabs.
#include "ui/BasePropertySheet.h"
#include "platform/Events.h"
#include "ui/Help.h"
#include "platform/StringTable.h"
#include "ui/BaseDialog.h"
#include "ui/BasePropertyPage.h"
#include "ui/WndUtil.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

CBasePropertySheet::CBasePropertySheet()
    : QDialog(nullptr), CDialogServices(this, this, true), m_pTabs(new QTabWidget(this)),
      m_pHelp(nullptr)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pHelp = new QPushButton(QStringLiteral("&Help"), this);
    SetCtrlId(ok, IDOK);
    SetCtrlId(cancel, IDCANCEL);
    SetCtrlId(m_pHelp, ID_HELP);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(m_pHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs, 1);
    layout->addLayout(buttons);
}

CBasePropertySheet::CBasePropertySheet(UINT nIDCaption, QWidget* pParent, int iSelectPage)
    : CBasePropertySheet()
{
    Construct(nIDCaption, pParent, iSelectPage);
}

CBasePropertySheet::~CBasePropertySheet() = default;

void CBasePropertySheet::Construct(UINT nIDCaption, QWidget* pParent, int iSelectPage)
{
    setWindowTitle(LoadQString(nIDCaption));
    if (pParent)
        setParent(pParent, windowFlags());
    m_nStartPage = iSelectPage;
    m_hAccel = nullptr;
    m_bToolTips = false;
    m_bIdleUpdate = false;
}

void CBasePropertySheet::SetHelpFeatures(uint32_t nFlags)
{
    m_nHelpFeatures = nFlags;
    if (nFlags & HF_NOHELPBUTTON)
        m_bHasHelp = false;
}

void CBasePropertySheet::AddPage(CBasePropertyPage* pPage)
{
    if (!pPage)
        return;
    m_pages.push_back(pPage);
    m_pTabs->addTab(pPage, pPage->GetCaption());
}

CBasePropertyPage* CBasePropertySheet::GetPage(int i) const
{
    return i >= 0 && i < GetPageCount() ? m_pages[size_t(i)] : nullptr;
}

int CBasePropertySheet::GetActiveIndex() const { return m_pTabs->currentIndex(); }

bool CBasePropertySheet::SetActivePage(int i)
{
    if (i < 0 || i >= GetPageCount())
        return false;
    m_pTabs->setCurrentIndex(i);
    return true;
}

QTabBar* CBasePropertySheet::GetTabControl() const { return m_pTabs->tabBar(); }

int CBasePropertySheet::DoModal()
{
    const int r = exec();
    return r == QDialog::Rejected ? IDCANCEL : r;
}

bool CBasePropertySheet::HasCommandHandler(UINT nID) const
{
    return nID == UINT(IDOK) || nID == UINT(IDCANCEL) || (nID == ID_HELP && m_bHasHelp)
        || CCmdTarget::HasCommandHandler(nID);
}

bool CBasePropertySheet::DoCommand(UINT nID)
{
    if (OnCmdMsg(nID, nullptr))
        return true;
    switch (nID) {
    case UINT(IDOK):
        OnOK();
        return true;
    case UINT(IDCANCEL):
        OnCancel();
        return true;
    case ID_HELP:
        if (const CBasePropertyPage* page = GetActivePage(); page && page->GetTemplateId() != 0)
            AfxWinHelp(HID_BASE_RESOURCE + page->GetTemplateId(), HELP_CONTEXT);
        return true;
    default:
        return false;
    }
}

void CBasePropertySheet::OnOK()
{
    for (CBasePropertyPage* page : m_pages)
        if (page->IsCreated())
            page->OnOK();
    EndDialog(IDOK);
}

void CBasePropertySheet::OnCancel()
{
    for (CBasePropertyPage* page : m_pages)
        if (page->IsCreated())
            page->OnCancel();
    EndDialog(IDCANCEL);
}

void CBasePropertySheet::InitSheet()
{
    m_bInitialised = true;
    if ((m_nHelpFeatures & HF_CONTEXTHELP) && !(windowFlags() & Qt::WindowContextHelpButtonHint))
        setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    m_pHelp->setVisible(m_bHasHelp);
    for (int i = 0; i < GetPageCount(); ++i)
        m_pTabs->setTabText(i, m_pages[size_t(i)]->GetCaption());
    if (m_nStartPage >= 0 && m_nStartPage < GetPageCount())
        m_pTabs->setCurrentIndex(m_nStartPage);
    WireButtonCommands(this, [this](UINT nID) { DoCommand(nID); });
    OnInitDialog();
}

void CBasePropertySheet::setVisible(bool bVisible)
{
    if (bVisible && !m_bInitialised)
        InitSheet();
    QDialog::setVisible(bVisible);
}

void CBasePropertySheet::done(int r)
{
    QDialog::done(r);
    m_bInitialised = false;
    OnDestroy();
    for (CBasePropertyPage* page : m_pages)
        page->m_bCreated = false;
}

bool CBasePropertySheet::event(QEvent* e)
{
    if (CMessageEvent::MessageOf(e) == WM_COMMAND) {
        DoCommand(UINT(static_cast<CMessageEvent*>(e)->m_wParam & 0xFFFF));
        return true;
    }
    return QDialog::event(e);
}

bool CBasePropertySheet::TabContextAt(const QPoint& ptGlobal, uint32_t& dwContext) const
{
    const QTabBar* bar = GetTabControl();
    if (!bar || !bar->isVisibleTo(this))
        return false;
    const int i = bar->tabAt(bar->mapFromGlobal(ptGlobal));
    if (i < 0)
        return false;
    const CBasePropertyPage* page = GetPage(i);
    dwContext = page && page->GetTemplateId() != 0 ? HID_BASE_RESOURCE + page->GetTemplateId() : 0;
    return true;
}

bool CBasePropertySheet::OnHelpRequest(QWidget* pDeepest, const QPoint& ptGlobal, UINT nHelpCmd)
{
    uint32_t dwContext = 0;
    if (TabContextAt(ptGlobal, dwContext)) {
        if (dwContext != 0)
            AfxWinHelp(dwContext, nHelpCmd);
        return true;
    }
    const QTabBar* bar = GetTabControl();
    for (QWidget* w = pDeepest; w && w != this; w = w->parentWidget())
        if (w == bar)
            return true;   // the tab control itself, away from its tabs: no help
    return CDialogServices::OnHelpRequest(pDeepest, ptGlobal, nHelpCmd);
}

uint32_t CBasePropertySheet::OnHelpHitTest(const QPoint& pt) const
{
    uint32_t dwContext = 0;
    if (TabContextAt(mapToGlobal(pt), dwContext))
        return dwContext != 0 ? dwContext : HID_BASE_CONTROL;
    return CDialogServices::OnHelpHitTest(pt);
}
