// CGeneralPage: the options page with the start-up window option and the reset of every stored
// setting (which takes effect when the program ends).
#pragma once
#include "ui/WndUtil.h"
#include "ui/BasePropertyPage.h"

class QCheckBox;

class CGeneralPage : public CBasePropertyPage {
public:
    enum : UINT { IDD = 140 };
    enum : int { IDC_STARTUP_WINDOW = 1051, IDC_RESET_SETTINGS = 1042 };

    CGeneralPage();
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnResetSettings();
    QCheckBox* m_pStartupWindow;
};
