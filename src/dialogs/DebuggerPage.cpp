// The debugger options page.
#include "dialogs/DebuggerPage.h"
#include "dialogs/OptionsSheet.h"
#include "settings/Settings.h"
#include "ui/FontSample.h"
#include "ui/FontSpecDialog.h"
#include "ui/NumEdit.h"
#include "ui/SpinButton.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// A numeric edit with its spin buddy in row nRow of grid.
CNumEdit* AddNumberRow(QGridLayout* grid, int nRow, const QString& label, int nID, QWidget* pParent)
{
    // The edit, spin button and label are created with pParent as parent, so the page owns them;
    // the grid only places them. Callers keep just the returned edit, whose value they set and
    // read.
    auto* edit = new CNumEdit(pParent);
    auto* spin = new CSpinButton(pParent);
    spin->SetBuddy(edit);
    auto* l = new QLabel(label, pParent);
    l->setBuddy(edit);
    SetCtrlId(l, IDC_STATIC);
    SetCtrlId(edit, nID);
    // Room for five zeros in the edit's own font plus 12 pixels. It is measured once, here, so a
    // font set on the edit later would not change the limit.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    grid->addWidget(l, nRow, 0);
    grid->addWidget(edit, nRow, 1);
    grid->addWidget(spin, nRow, 2, Qt::AlignLeft);
    return edit;
}
}

// Builds and places the controls without reading any setting; OnInitDialog puts the values in and
// OnOK takes them out.
CDebuggerPage::CDebuggerPage() : CBasePropertyPage(IDD, 0)
{
    setWindowTitle(tr("Debugger"));
    SetHelpFeatures(HF_ALL);
    auto* grid = new QGridLayout(this);
    m_pLinesBefore = AddNumberRow(grid, 0, tr("Variables from lines &before the execution point:"),
                                  IDC_AUTO_LINES_BEFORE, this);
    m_pLinesAfter = AddNumberRow(grid, 1, tr("Variables from lines &after the execution point:"),
                                 IDC_AUTO_LINES_AFTER, this);
    m_pSample = new CFontSample(this);
    m_pSample->SetBoxStyle(CPaintBox::PBS_EDGE);
    m_pSample->setMinimumHeight(40);
    auto* font = new QPushButton(tr("&Font..."), this);
    auto* reset = new QPushButton(tr("&Reset global expressions"), this);
    SetCtrlId(m_pSample, IDC_FONT_SAMPLE);
    SetCtrlId(font, IDC_FONT_BUTTON);
    SetCtrlId(reset, IDC_RESET_GLOBAL_LIST);
    // The sample spans columns 0 to 2 of row 2, which leaves column 3 for the font button beside
    // it.
    grid->addWidget(m_pSample, 2, 0, 1, 3);
    grid->addWidget(font, 2, 3, Qt::AlignTop);
    grid->addWidget(reset, 3, 0, 1, 2, Qt::AlignLeft);
    m_pStopOnDie = new QCheckBox(tr("Stop at a &die that nothing catches"), this);
    m_pStopOnEvalDie = new QCheckBox(tr("Stop at a die inside e&val"), this);
    m_pStopOnWarn = new QCheckBox(tr("Stop at a &warning"), this);
    SetCtrlId(m_pStopOnDie, IDC_STOP_ON_DIE);
    SetCtrlId(m_pStopOnEvalDie, IDC_STOP_ON_EVAL_DIE);
    SetCtrlId(m_pStopOnWarn, IDC_STOP_ON_WARN);
    grid->addWidget(m_pStopOnDie, 4, 0, 1, 4);
    grid->addWidget(m_pStopOnEvalDie, 5, 0, 1, 4);
    grid->addWidget(m_pStopOnWarn, 6, 0, 1, 4);
    auto* forks = new QLabel(tr("Follow forked &children:"), this);
    m_pFollowForks = new QComboBox(this);
    // The order of the items carries the meaning: OnInitDialog and OnOK treat index 0 as off and
    // index 1 as on, so a new item must not go in front of these two.
    m_pFollowForks->addItem(tr("Off (the child runs free)"));
    m_pFollowForks->addItem(tr("In a window of its own"));
    forks->setBuddy(m_pFollowForks);
    SetCtrlId(forks, IDC_STATIC);
    SetCtrlId(m_pFollowForks, IDC_FOLLOW_FORKS);
    grid->addWidget(forks, 7, 0);
    grid->addWidget(m_pFollowForks, 7, 1, 1, 3, Qt::AlignLeft);
    // Column 2 takes the spare width. Row 8 holds nothing and takes the spare height, which keeps
    // rows 0 to 7 together at the top.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(8, 1);

    // Connected here rather than through the sheet's command wiring, which takes identified
    // buttons to the sheet's own commands, not to the page's.
    connect(font, &QPushButton::clicked, this, [this] { OnChooseFont(); });
    connect(reset, &QPushButton::clicked, this, [this] { OnResetGlobalList(); });
}

// Copies the settings into the controls and font 1 into m_font. Without application settings the
// controls stay as the constructor left them, and OnOK has nothing to write to either.
void CDebuggerPage::OnInitDialog()
{
    CSettings* pSettings = GetAppSettings();
    if (!pSettings)
        return;
    int before = 0, after = 0;
    pSettings->GetAutoLines(before, after);
    m_pLinesBefore->SetFlags(NEF_CLAMPONKILLFOCUS);
    m_pLinesBefore->SetRange(0, 100, 1);
    m_pLinesBefore->SetValue(before);
    m_pLinesAfter->SetFlags(NEF_CLAMPONKILLFOCUS);
    m_pLinesAfter->SetRange(0, 100, 0);
    m_pLinesAfter->SetValue(after);
    // The font is copied, not referred to, so a choice made on the page cannot reach the settings
    // before OnOK. When there is no font 1, m_font keeps its default value and the sample shows
    // that.
    if (const CFontSpec* pFont = pSettings->GetFont(1))
        m_font = *pFont;
    m_pSample->SetFontSpec(m_font, nullptr, nullptr, true);
    m_pStopOnDie->setChecked(pSettings->GetStopOnDie());
    m_pStopOnEvalDie->setChecked(pSettings->GetStopOnEvalDie());
    m_pStopOnWarn->setChecked(pSettings->GetStopOnWarn());
    m_pFollowForks->setCurrentIndex(pSettings->GetFollowForks() ? 1 : 0);
}

// The font dialog gets the address of the working copy, so the choice lands in m_font and not in
// the settings. The sample does not follow m_font by itself and is set again after IDOK.
void CDebuggerPage::OnChooseFont()
{
    CFontSpecDialog dlg(&m_font, 0, this);
    if (dlg.DoModal() == IDOK)
        m_pSample->SetFontSpec(m_font, nullptr, nullptr, true);
}

void CDebuggerPage::OnResetGlobalList()
{
    // Immediate and kept by Cancel; the debugger is asked for the new list's values at once.
    const COptionsSheet* pSheet = OptionsSheetOf(this);
    CSettings* pSettings = GetAppSettings();
    // The order of the tests matters: the sheet is checked before its link is read, and the
    // callback before it is called. A link without fnIsReady counts as not ready, so nothing is
    // reset.
    if (!pSheet || !pSettings || !pSheet->m_docLink.fnIsReady || !pSheet->m_docLink.fnIsReady())
        return;
    pSettings->ResetGlobalList();
    // This callback is optional: without it the list is still reset, but no new values are
    // requested.
    if (pSheet->m_docLink.fnRequestListUpdate)
        pSheet->m_docLink.fnRequestListUpdate();
}

// Writes the fields back to the settings, the counterpart of OnInitDialog. The reset of the global
// expressions has no part in this, as it took effect when its button was clicked.
void CDebuggerPage::OnOK()
{
    CSettings* pSettings = GetAppSettings();
    if (!pSettings)
        return;
    pSettings->SetAutoLines(m_pLinesBefore->GetValue(), m_pLinesAfter->GetValue());
    pSettings->SetStopOptions(m_pStopOnDie->isChecked(), m_pStopOnEvalDie->isChecked(),
                              m_pStopOnWarn->isChecked());
    // Only index 1 turns following on; index 0, or no selection (-1), turns it off.
    pSettings->SetFollowForks(m_pFollowForks->currentIndex() == 1);
    // Assigns through the pointer, which replaces the settings' own font 1 in place; when there is
    // none, the chosen font is dropped.
    if (CFontSpec* pFont = pSettings->GetFont(1))
        *pFont = m_font;
}
