// CDebuggerPage: the options page of the debugger windows: how many lines around the execution
// point feed the variables list, their font, the reset of the global expression list
// (immediate, only while the debugger can take a request), and where the debugger stops by
// itself (an uncaught die, a die inside eval, a warning), and whether a forked child of the
// script gets a window of its own.
#pragma once
#include "settings/FontSpec.h"
#include "ui/WndUtil.h"
#include "ui/BasePropertyPage.h"

class CFontSample;
class CNumEdit;
class QCheckBox;
class QComboBox;

class CDebuggerPage : public CBasePropertyPage {
public:
    enum : UINT { IDD = 142 };
    enum : int {
        IDC_AUTO_LINES_BEFORE = 1046, IDC_AUTO_LINES_AFTER = 1048, IDC_FONT_SAMPLE = 1040,
        IDC_FONT_BUTTON = 1039, IDC_RESET_GLOBAL_LIST = 1044, IDC_STOP_ON_DIE = 1050,
        IDC_STOP_ON_EVAL_DIE = 1051, IDC_STOP_ON_WARN = 1052, IDC_FOLLOW_FORKS = 1053,
    };

    CDebuggerPage();
    void OnInitDialog() override;
    void OnOK() override;

    const CFontSpec& GetWorkingFont() const { return m_font; }

private:
    void OnChooseFont();
    void OnResetGlobalList();
    CFontSpec m_font;   // working copy of font 1
    CNumEdit* m_pLinesBefore;
    CNumEdit* m_pLinesAfter;
    CFontSample* m_pSample;
    QCheckBox* m_pStopOnDie;
    QCheckBox* m_pStopOnEvalDie;
    QCheckBox* m_pStopOnWarn;
    QComboBox* m_pFollowForks;   // 0: off, 1: in a window of its own
};
