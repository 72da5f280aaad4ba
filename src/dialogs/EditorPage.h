// CEditorPage: the options page of the script pane: line numbers, breakpoint and variable tips,
// the tab width and the pane's font (fixed-pitch only), edited on a working copy until OK.
#pragma once
#include "settings/FontSpec.h"
#include "ui/WndUtil.h"
#include "ui/BasePropertyPage.h"

class QCheckBox;
class CFontSample;
class CNumEdit;

class CEditorPage : public CBasePropertyPage {
public:
    enum : UINT { IDD = 141 };
    enum : int {
        IDC_LINE_NUMBERS = 1056, IDC_BREAKPOINT_TIPS = 1055, IDC_VARIABLE_TIPS = 1057,
        IDC_TAB_WIDTH = 1052, IDC_FONT_SAMPLE = 1037, IDC_FONT_BUTTON = 1036,
    };

    CEditorPage();
    void OnInitDialog() override;
    void OnOK() override;

    const CFontSpec& GetWorkingFont() const { return m_font; }

private:
    void OnChooseFont();
    CFontSpec m_font;   // working copy of font 0
    QCheckBox* m_pLineNumbers;
    QCheckBox* m_pBreakpointTips;
    QCheckBox* m_pVariableTips;
    CNumEdit* m_pTabWidth;
    CFontSample* m_pSample;
};
