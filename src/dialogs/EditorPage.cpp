// The editor options page.
#include "dialogs/EditorPage.h"
#include "settings/Settings.h"
#include "ui/FontSample.h"
#include "ui/FontSpecDialog.h"
#include "ui/NumEdit.h"
#include "ui/SpinButton.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// Lets the user edit the script pane's settings on controls that are separate from the stored
// values. The constructor only builds and lays out the controls; OnInitDialog then loads them from
// the application settings and copies font 0 into m_font. Choosing a font changes that copy and
// the sample, and OnOK writes the controls and the copy back together. Both OnInitDialog and OnOK
// do nothing when there are no application settings.
CEditorPage::CEditorPage() : CBasePropertyPage(IDD, 0)
{
    setWindowTitle(tr("Editor"));
    SetHelpFeatures(HF_ALL);
    m_pLineNumbers = new QCheckBox(tr("Show &line numbers"), this);
    m_pBreakpointTips = new QCheckBox(tr("Show &breakpoint conditions as tips"), this);
    m_pVariableTips = new QCheckBox(tr("Show &variable values as tips while debugging"), this);
    m_pTabWidth = new CNumEdit(this);
    auto* spin = new CSpinButton(this);
    spin->SetBuddy(m_pTabWidth);
    auto* tabLabel = new QLabel(tr("&Tab width:"), this);
    tabLabel->setBuddy(m_pTabWidth);
    m_pSample = new CFontSample(this);
    m_pSample->SetBoxStyle(CPaintBox::PBS_EDGE);
    m_pSample->setMinimumHeight(40);
    auto* font = new QPushButton(tr("&Font..."), this);

    SetCtrlId(m_pLineNumbers, IDC_LINE_NUMBERS);
    SetCtrlId(m_pBreakpointTips, IDC_BREAKPOINT_TIPS);
    SetCtrlId(m_pVariableTips, IDC_VARIABLE_TIPS);
    SetCtrlId(m_pTabWidth, IDC_TAB_WIDTH);
    SetCtrlId(tabLabel, IDC_STATIC);
    SetCtrlId(m_pSample, IDC_FONT_SAMPLE);
    SetCtrlId(font, IDC_FONT_BUTTON);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pLineNumbers, 0, 0, 1, 3);
    grid->addWidget(m_pBreakpointTips, 1, 0, 1, 3);
    grid->addWidget(m_pVariableTips, 2, 0, 1, 3);
    // The label, edit and spin button sit in a row layout of their own, so the widths of the
    // grid's columns do not pull them apart; the stretch at the end keeps them to the left.
    auto* tab = new QHBoxLayout;
    tab->addWidget(tabLabel);
    tab->addWidget(m_pTabWidth);
    tab->addWidget(spin);
    tab->addStretch();
    // Room for four zeros in the edit's font plus 12 pixels, while the accepted values have at
    // most two digits.
    m_pTabWidth->setMaximumWidth(m_pTabWidth->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    grid->addLayout(tab, 3, 0, 1, 3);
    grid->addWidget(m_pSample, 4, 0, 1, 2);
    grid->addWidget(font, 4, 2, Qt::AlignTop);
    // Row 5 is empty and takes the spare height, so the rows above stay together.
    grid->setRowStretch(5, 1);

    // Connected here rather than through the sheet's command wiring, which takes identified
    // buttons to the sheet's own commands, not to the page's.
    connect(font, &QPushButton::clicked, this, [this] { OnChooseFont(); });
}

void CEditorPage::OnInitDialog()
{
    CSettings* pSettings = GetAppSettings();
    if (!pSettings)
        return;
    m_pTabWidth->SetFlags(NEF_CLAMPONKILLFOCUS);
    // Tab widths run from 1 to 16; zero is left out, as a tab has to take up at least one column.
    m_pTabWidth->SetRange(1, 16, 4);
    m_pTabWidth->SetValue(pSettings->GetTabWidth());
    m_pVariableTips->setChecked(pSettings->GetVariableTips());
    m_pBreakpointTips->setChecked(pSettings->GetBreakpointTips());
    m_pLineNumbers->setChecked(pSettings->GetLineNumbers());
    // Without a font 0, m_font keeps its default value, and the sample below shows that instead.
    if (const CFontSpec* pFont = pSettings->GetFont(0))
        m_font = *pFont;
    m_pSample->SetFontSpec(m_font, nullptr, nullptr, true);
}

void CEditorPage::OnChooseFont()
{
    CFontSpecDialog dlg(&m_font, 0, this);
    // Limits the choice to fixed-pitch fonts. The flag has to be set before DoModal, which runs
    // the dialog with it.
    dlg.m_cf.Flags |= CF_FIXEDPITCHONLY;
    if (dlg.DoModal() == IDOK)
        m_pSample->SetFontSpec(m_font, nullptr, nullptr, true);
}

void CEditorPage::OnOK()
{
    CSettings* pSettings = GetAppSettings();
    if (!pSettings)
        return;
    pSettings->SetTabWidth(m_pTabWidth->GetValue());
    pSettings->SetVariableTips(m_pVariableTips->isChecked());
    pSettings->SetBreakpointTips(m_pBreakpointTips->isChecked());
    pSettings->SetLineNumbers(m_pLineNumbers->isChecked());
    // The pointer leads to the settings' own font, so this assignment is what makes the chosen
    // font take effect there.
    if (CFontSpec* pFont = pSettings->GetFont(0))
        *pFont = m_font;
}
