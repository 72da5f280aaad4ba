// The general options page.
#include "dialogs/GeneralPage.h"
#include "ui/MessageBox.h"
#include "settings/Settings.h"
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr UINT IDS_RESET_QUESTION = 50007;
}

CGeneralPage::CGeneralPage() : CBasePropertyPage(IDD, 0)
{
    setWindowTitle(tr("General"));
    SetHelpFeatures(HF_ALL);
    m_pStartupWindow = new QCheckBox(tr("&Show the window when the debugger starts"), this);
    auto* reset = new QPushButton(tr("&Reset all settings..."), this);
    auto* note = new QLabel(tr("A reset restores every setting to its default when Perlscope ends."), this);
    note->setWordWrap(true);
    SetCtrlId(m_pStartupWindow, IDC_STARTUP_WINDOW);
    SetCtrlId(reset, IDC_RESET_SETTINGS);
    SetCtrlId(note, IDC_STATIC);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStartupWindow);
    layout->addSpacing(12);
    layout->addWidget(note);
    layout->addWidget(reset, 0, Qt::AlignLeft);
    layout->addStretch();

    // Connected here rather than through the sheet's command wiring, which takes identified
    // buttons to the sheet's own commands, not to the page's.
    connect(reset, &QPushButton::clicked, this, [this] { OnResetSettings(); });
}

void CGeneralPage::OnInitDialog()
{
    if (const CSettings* pSettings = GetAppSettings())
        m_pStartupWindow->setChecked(pSettings->GetStartupWindow());
}

void CGeneralPage::OnOK()
{
    if (CSettings* pSettings = GetAppSettings())
        pSettings->SetStartupWindow(m_pStartupWindow->isChecked());
}

void CGeneralPage::OnResetSettings()
{
    // Immediate and kept by Cancel: the store only deletes the profile when it saves at exit.
    if (AfxMessageBox(IDS_RESET_QUESTION, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES)
        if (CSettings* pSettings = GetAppSettings())
            pSettings->RequestReset();
}
