// CColorsPage: the options page of the colour scheme, the colour categories (foreground and
// background of each, on working copies until OK; a scheme fills them all) and of syntax colouring
// on or off. Reports to the sheet whether the script must be recoloured.
#pragma once
#include "platform/Types.h"
#include "ui/WndUtil.h"
#include "ui/BasePropertyPage.h"
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class CColorCombo;
class CSettings;
class IColorPicker;

class CColorsPage : public CBasePropertyPage {
public:
    enum : UINT { IDD = 139, IDS_CATEGORY_FIRST = 49800, IDS_SCHEME_FIRST = 50122, IDS_OTHER_COLOR = 50120 };
    enum : int {
        IDC_CATEGORIES = 1031, IDC_FOREGROUND = 1033, IDC_BACKGROUND = 1029,
        IDC_SYNTAX_COLORING = 1035, IDC_SCHEME = 1030,
    };

    CColorsPage();
    void OnInitDialog() override;
    void OnOK() override;

    // Working copies, one per category; CLR_AUTOMATIC = automatic.
    const std::vector<COLORREF>& GetWorkingFore() const { return m_foreColors; }
    const std::vector<COLORREF>& GetWorkingBack() const { return m_backColors; }

private:
    int SelectedCategory() const;   // -1 without a selection
    void OnCategoryChanged();
    void OnPickerChanged(bool bForeground);
    // Fills every category's working copies with scheme nScheme's colours.
    void OnSchemeChosen(int nScheme);
    // The automatic entries show what automatic gives category i on its working background.
    void ShowAutomaticColors(int i);

    std::vector<COLORREF> m_foreColors;
    std::vector<COLORREF> m_backColors;
    bool m_bOldSyntaxColoring = false;   // the option when the page was initialised
    int m_nScheme = 0;                   // working copy of the scheme (ColorSchemeId)
    QComboBox* m_pScheme;
    QListWidget* m_pCategories;
    CColorCombo* m_pForeground;
    CColorCombo* m_pBackground;
    QCheckBox* m_pSyntaxColoring;
};

// Fills a picker from the settings store's palette: emptied; unless clrAutomatic is
// CLR_AUTOMATIC, the automatic entry (string 50028) showing clrAutomatic; then the palette's
// colours with their names (a colour whose name does not load is left out).
void FillColorCombo(const CSettings& settings, IColorPicker& picker, COLORREF clrAutomatic);
