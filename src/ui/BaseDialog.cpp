// CBaseDialog: initialisation on showing, the command path of buttons and accelerators, the
// modal run, and SetDefaultButton.
#include "ui/BaseDialog.h"
#include "platform/Events.h"
#include "ui/MenuButton.h"
#include "ui/WndUtil.h"
#include <QAbstractButton>
#include <QPushButton>

namespace {
constexpr const char* kWiredProperty = "psCommandWired";
}

void WireButtonCommands(QWidget* pOwner, const std::function<void(UINT)>& fn)
{
    if (!pOwner)
        return;
    const QList<QAbstractButton*> buttons = pOwner->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons) {
        const int nID = GetCtrlId(b);
        // A button belongs to its nearest command owner: a sheet leaves its pages' buttons to them.
        if (nID == 0 || nID == IDC_STATIC || b->property(kWiredProperty).toBool()
            || dynamic_cast<CMenuButton*>(b) || FindCommandOwner(b) != pOwner)
            continue;
        b->setProperty(kWiredProperty, true);
        QObject::connect(b, &QAbstractButton::clicked, pOwner, [fn, nID] { fn(UINT(nID)); });
    }
}

void SetDefaultButton(QWidget* pDialog, QPushButton* pButton)
{
    if (!pDialog || !pButton)
        return;
    const QList<QPushButton*> buttons = pDialog->findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        if (!b->isDefault())
            continue;
        if (b == pButton)
            return;
        b->setDefault(false);
        b->update();
    }
    pButton->setDefault(true);
    pButton->update();
}

CBaseDialog::CBaseDialog(UINT nIDTemplate, QWidget* pParent)
    : QDialog(pParent), CDialogServices(this, this, true), m_nIDTemplate(nIDTemplate)
{
}

CBaseDialog::~CBaseDialog() = default;

int CBaseDialog::DoModal()
{
    const int r = exec();
    return r == QDialog::Rejected ? IDCANCEL : r;
}

void CBaseDialog::EndDialog(int nResult) { done(nResult); }

bool CBaseDialog::HasCommandHandler(UINT nID) const
{
    return nID == UINT(IDOK) || nID == UINT(IDCANCEL) || CCmdTarget::HasCommandHandler(nID);
}

bool CBaseDialog::DoCommand(UINT nID)
{
    if (OnCmdMsg(nID, nullptr))
        return true;
    if (nID == UINT(IDOK)) {
        OnOK();
        return true;
    }
    if (nID == UINT(IDCANCEL)) {
        OnCancel();
        return true;
    }
    return false;
}

void CBaseDialog::OnOK() { EndDialog(IDOK); }
void CBaseDialog::OnCancel() { EndDialog(IDCANCEL); }

void CBaseDialog::InitDialog()
{
    m_bInitialised = true;
    if ((m_nHelpFeatures & HF_CONTEXTHELP) && !(windowFlags() & Qt::WindowContextHelpButtonHint))
        setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    if (m_nHelpFeatures & HF_NOHELPBUTTON) {
        if (QWidget* help = GetDlgItem(ID_HELP))
            help->hide();
    }
    WireButtonCommands(this, [this](UINT nID) { DoCommand(nID); });
    OnInitDialog();
}

void CBaseDialog::setVisible(bool bVisible)
{
    if (bVisible && !m_bInitialised)
        InitDialog();
    QDialog::setVisible(bVisible);
}

bool CBaseDialog::event(QEvent* e)
{
    if (CMessageEvent::MessageOf(e) == WM_COMMAND) {
        DoCommand(UINT(static_cast<CMessageEvent*>(e)->m_wParam & 0xFFFF));
        return true;
    }
    return QDialog::event(e);
}

void CBaseDialog::done(int r)
{
    QDialog::done(r);
    m_bInitialised = false;
    OnDestroy();
}

void CBaseDialog::accept() { DoCommand(IDOK); }
void CBaseDialog::reject() { DoCommand(IDCANCEL); }
