// The colours options page (its scheme, categories and pickers) and the filling of its pickers.
#include "dialogs/ColorsPage.h"
#include "platform/Events.h"
#include "platform/StringTable.h"
#include "platform/SysColor.h"
#include "dialogs/OptionsSheet.h"
#include "settings/ColorScheme.h"
#include "settings/Settings.h"
#include "ui/ColorCombo.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

namespace {
// Edits working copies of the colour scheme and of each category's two colours, and writes them to
// the settings only on OK. The selected row of the category list ties the controls together: it
// decides which copies the pickers show and which copy a picked colour replaces. OnInitDialog has
// to size the two colour vectors first; until then there is no valid category, and the scheme and
// OK handlers return without effect. OnOK compares the copies with the store, saves what differs
// and tells the sheet whether recolouring is needed.
constexpr UINT IDS_AUTOMATIC = 50028;
}

void FillColorCombo(const CSettings& settings, IColorPicker& picker, COLORREF clrAutomatic)
{
    picker.ResetContent();
    if (clrAutomatic != CLR_AUTOMATIC) {
        picker.SetAutomaticColor(clrAutomatic);
        picker.AddColor(CLR_AUTOMATIC, IDS_AUTOMATIC);
    }
    // Colours and names are paired by index and the shorter list ends the loop: 16 colours with 12
    // names give 12 entries.
    for (size_t i = 0; i < settings.m_palette.size() && i < settings.m_paletteNames.size(); ++i)
        picker.AddColor(settings.m_palette[i], settings.m_paletteNames[i]);
}

CColorsPage::CColorsPage() : CBasePropertyPage(IDD, 0)
{
    setWindowTitle(tr("Colors"));
    SetHelpFeatures(HF_ALL);
    m_pScheme = new QComboBox(this);
    m_pCategories = new QListWidget(this);
    m_pCategories->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pForeground = new CColorCombo(this);
    m_pBackground = new CColorCombo(this);
    m_pSyntaxColoring = new QCheckBox(tr("&Syntax coloring"), this);
    auto* schemeLabel = new QLabel(tr("Sche&me:"), this);
    auto* catLabel = new QLabel(tr("&Category:"), this);
    auto* foreLabel = new QLabel(tr("&Foreground:"), this);
    auto* backLabel = new QLabel(tr("&Background:"), this);
    schemeLabel->setBuddy(m_pScheme);
    catLabel->setBuddy(m_pCategories);
    foreLabel->setBuddy(m_pForeground);
    backLabel->setBuddy(m_pBackground);
    SetCtrlId(m_pScheme, IDC_SCHEME);
    SetCtrlId(m_pCategories, IDC_CATEGORIES);
    SetCtrlId(m_pForeground, IDC_FOREGROUND);
    SetCtrlId(m_pBackground, IDC_BACKGROUND);
    SetCtrlId(m_pSyntaxColoring, IDC_SYNTAX_COLORING);
    for (QLabel* l : {schemeLabel, catLabel, foreLabel, backLabel})
        SetCtrlId(l, IDC_STATIC);

    auto* grid = new QGridLayout(this);
    auto* schemeRow = new QHBoxLayout;
    schemeRow->addWidget(schemeLabel);
    schemeRow->addWidget(m_pScheme);
    schemeRow->addStretch(1);
    grid->addLayout(schemeRow, 0, 0, 1, 2);
    grid->addWidget(catLabel, 1, 0);
    grid->addWidget(m_pCategories, 2, 0, 5, 1);
    grid->addWidget(foreLabel, 2, 1);
    grid->addWidget(m_pForeground, 3, 1);
    grid->addWidget(backLabel, 4, 1);
    grid->addWidget(m_pBackground, 5, 1);
    grid->addWidget(m_pSyntaxColoring, 7, 0, 1, 2);
    // Row 6 takes the spare height. The list spans rows 2 to 6 and grows with it, while the
    // pickers in rows 2 to 5 stay together at the top.
    grid->setRowStretch(6, 1);

    // activated comes from the user's choice and not from setCurrentIndex, so OnInitDialog can
    // show the stored scheme without replacing the stored colours by the scheme's.
    connect(m_pScheme, &QComboBox::activated, this, [this](int i) { OnSchemeChosen(i); });
    connect(m_pCategories, &QListWidget::itemSelectionChanged, this, [this] { OnCategoryChanged(); });
    // Only the user's choices count: the page's own selections in OnCategoryChanged do not.
    connect(m_pForeground, &QComboBox::activated, this, [this] { OnPickerChanged(true); });
    connect(m_pBackground, &QComboBox::activated, this, [this] { OnPickerChanged(false); });
}

void CColorsPage::OnInitDialog()
{
    const CSettings* pSettings = GetAppSettings();
    // Without settings the colour vectors stay empty, which the other handlers treat as a page
    // that was not loaded.
    if (!pSettings)
        return;
    m_bOldSyntaxColoring = pSettings->GetSyntaxColoring();
    m_pSyntaxColoring->setChecked(m_bOldSyntaxColoring);
    m_pScheme->clear();
    for (int i = 0; i < csCount; ++i)
        m_pScheme->addItem(LoadQString(IDS_SCHEME_FIRST + UINT(i)));
    m_nScheme = pSettings->GetColorScheme();
    m_pScheme->setCurrentIndex(m_nScheme);
    m_foreColors.assign(ccCount, CLR_AUTOMATIC);
    m_backColors.assign(ccCount, CLR_AUTOMATIC);
    // Holds back itemSelectionChanged until the function ends; otherwise changing the list would
    // run OnCategoryChanged before the pickers have their entries.
    const QSignalBlocker block(m_pCategories);
    m_pCategories->clear();
    for (int i = 0; i < ccCount; ++i) {
        m_pCategories->addItem(LoadQString(IDS_CATEGORY_FIRST + UINT(i)));
        m_foreColors[size_t(i)] = pSettings->GetForeColor(i, CLR_AUTOMATIC);
        m_backColors[size_t(i)] = pSettings->GetBackColor(i, CLR_AUTOMATIC);
    }
    // The system colour only makes the picker get an automatic entry; ShowAutomaticColors replaces
    // it with the category's own colour at the end of this function.
    FillColorCombo(*pSettings, *m_pForeground, SysColor(COLOR_WINDOWTEXT));
    FillColorCombo(*pSettings, *m_pBackground, SysColor(COLOR_WINDOW));
    // Must follow FillColorCombo, which empties the picker first.
    m_pForeground->AddOtherEntry(IDS_OTHER_COLOR);
    m_pBackground->AddOtherEntry(IDS_OTHER_COLOR);
    m_pCategories->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    // Called by hand because the list's signals are still blocked here.
    OnCategoryChanged();
}

// The row number doubles as the index into both colour vectors. A row beyond their size also gives
// -1, so callers need to test only for a negative result before indexing.
int CColorsPage::SelectedCategory() const
{
    const QList<QListWidgetItem*> sel = m_pCategories->selectedItems();
    const int i = sel.isEmpty() ? -1 : m_pCategories->row(sel.first());
    return i >= 0 && size_t(i) < m_foreColors.size() ? i : -1;
}

void CColorsPage::OnCategoryChanged()
{
    const int i = SelectedCategory();
    if (i < 0) {
        m_pForeground->setCurrentIndex(-1);
        m_pBackground->setCurrentIndex(-1);
        return;
    }
    ShowAutomaticColors(i);
    // A colour of no entry (chosen with Other..., or by a scheme) gets an entry of its own.
    m_pForeground->SelectOrAddColor(m_foreColors[size_t(i)]);
    m_pBackground->SelectOrAddColor(m_backColors[size_t(i)]);
}

void CColorsPage::OnPickerChanged(bool bForeground)
{
    const int i = SelectedCategory();
    if (i < 0)
        return;
    if (bForeground)
        m_foreColors[size_t(i)] = m_pForeground->GetSelColor();
    else
        m_backColors[size_t(i)] = m_pBackground->GetSelColor();
    // Needed after a background change, since the automatic foreground depends on the background
    // it is shown on.
    ShowAutomaticColors(i);
}

void CColorsPage::OnSchemeChosen(int nScheme)
{
    // The size test fails until OnInitDialog has filled the page.
    if (nScheme < 0 || nScheme >= csCount || m_foreColors.size() != size_t(ccCount))
        return;
    // Later picks of single colours leave this number alone, so the saved scheme is the last one
    // chosen even if some colours differ from it.
    m_nScheme = nScheme;
    for (int i = 0; i < ccCount; ++i) {
        const CategoryColors c = SchemeColors(nScheme, i);
        m_foreColors[size_t(i)] = c.clrFore;
        m_backColors[size_t(i)] = c.clrBack;
    }
    // The selected row has not changed, so the pickers must be refreshed from the new copies here.
    OnCategoryChanged();
}

void CColorsPage::ShowAutomaticColors(int i)
{
    const COLORREF back = m_backColors[size_t(i)];
    // The foreground is worked out on the background really shown: a picked blue is used as it is,
    // while an automatic background is first turned into the category's desktop colour.
    const COLORREF shownBack = back == CLR_AUTOMATIC ? DesktopBackColor(i) : back;
    m_pBackground->SetAutomaticColor(DesktopBackColor(i));
    m_pForeground->SetAutomaticColor(DesktopForeColor(i, shownBack));
}

void CColorsPage::OnOK()
{
    CSettings* pSettings = GetAppSettings();
    COptionsSheet* pSheet = OptionsSheetOf(this);
    if (!pSettings || m_foreColors.size() != size_t(ccCount))
        return;
    unsigned nFlags = 0;
    const bool bSyntaxColoring = m_pSyntaxColoring->isChecked();
    pSettings->SetSyntaxColoring(bSyntaxColoring);
    pSettings->SetColorScheme(m_nScheme);
    // Turning colouring off needs no recolouring: the views stop using the runs.
    if (bSyntaxColoring && !m_bOldSyntaxColoring)
        nFlags |= OCF_COLORING;
    for (int i = 0; i < ccCount; ++i) {
        const COLORREF fore = m_foreColors[size_t(i)], back = m_backColors[size_t(i)];
        // Compared before SetColors overwrites the stored values. A category that is unchanged is
        // not written, and if none differs this loop asks for no recolouring.
        if (fore != pSettings->GetForeColor(i, CLR_AUTOMATIC) || back != pSettings->GetBackColor(i, CLR_AUTOMATIC)) {
            pSettings->SetColors(i, fore, back);
            nFlags |= OCF_COLORING;
        }
    }
    // Combined with the flags already in the sheet so that those are kept. Without a sheet the
    // settings are still saved.
    if (pSheet)
        pSheet->SetChangeFlags(pSheet->GetChangeFlags() | nFlags);
}
