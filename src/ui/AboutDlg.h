// CAboutDlg: the about box. Its version line is hidden unless the box is opened with Ctrl held;
// then it shows the four parts of the program's version, and a double-click on the picture
// opens the help topic of the version line.
#pragma once
#include "ui/BaseDialog.h"

class QLabel;

class CAboutDlg : public CBaseDialog {
public:
    enum : UINT { IDD = 101 };
    enum : int { IDC_VERSION = 1001, IDC_PICTURE = 1003 };
    static constexpr uint32_t HID_VERSION = 0xFFFFFF;   // the help topic of the version line
    static constexpr UINT HELP_CONTEXT_REQUEST = 3803;  // the application turns it into a context

    CAboutDlg();

    // The program's version (major, minor, release, build) from the build's version text;
    // false, with 1, 0, 0, 0, when it cannot be read.
    static bool GetModuleVersion(int& nMajor, int& nMinor, int& nRelease, int& nBuild);
    // The same for any version text of up to four dot-separated numbers.
    static bool ParseVersion(const char* pszVersion, int& nMajor, int& nMinor, int& nRelease,
                             int& nBuild);

protected:
    void OnInitDialog() override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QLabel* m_pPicture;
    QLabel* m_pVersion;
};
