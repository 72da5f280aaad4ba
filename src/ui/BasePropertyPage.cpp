// CBasePropertyPage: creation on first showing, commands, the parent sheet.
#include "ui/BasePropertyPage.h"
#include "platform/AppException.h"
#include "platform/Events.h"
#include "platform/StringTable.h"
#include "ui/BaseDialog.h"
#include "ui/BasePropertySheet.h"

CBasePropertyPage::CBasePropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : QWidget(nullptr), CDialogServices(this, this, false), m_nIDTemplate(nIDTemplate),
      m_nIDCaption(nIDCaption)
{
}

CBasePropertyPage::~CBasePropertyPage() = default;

QString CBasePropertyPage::GetCaption() const
{
    return m_nIDCaption != 0 ? LoadQString(m_nIDCaption) : windowTitle();
}

void CBasePropertyPage::SetHelpFeatures(uint32_t nFlags)
{
    m_nHelpFeatures = nFlags;
    if (nFlags & HF_NOHELPBUTTON)
        m_bHasHelp = false;
}

CBasePropertySheet* CBasePropertyPage::GetParentSheet() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sheet = dynamic_cast<CBasePropertySheet*>(w))
            return sheet;
    ThrowAppException(E_FAIL);
}

bool CBasePropertyPage::event(QEvent* e)
{
    if (CMessageEvent::MessageOf(e) == WM_COMMAND) {
        DoCommand(UINT(static_cast<CMessageEvent*>(e)->m_wParam & 0xFFFF));
        return true;
    }
    return QWidget::event(e);
}

void CBasePropertyPage::showEvent(QShowEvent* e)
{
    if (!m_bCreated) {
        m_bCreated = true;
        WireButtonCommands(this, [this](UINT nID) { DoCommand(nID); });
        OnInitDialog();
    }
    QWidget::showEvent(e);
}
