// CConsoleDlg: the debugger console: a Perl statement typed into a history box runs in the
// script's context, and the output the debugger captured in a file is shown, then the file is
// deleted. Shown modally while the document points to it.
#pragma once
#include "doc/DebugDialog.h"
#include "ui/BaseDialog.h"
#include <string>

class CHistoryCombo;
class CScriptDoc;
class QPushButton;
class QTextEdit;

class CConsoleDlg : public CBaseDialog, public CDebugDialog {
public:
    enum : UINT { IDD = 135 };
    enum : int { IDC_OUTPUT = 1010, IDC_COMMAND = 1012, IDC_RUN = 1014 };
    static constexpr const char* kHistorySection = "ConsoleHistory";   // stored in the profile
    static constexpr int RESULT_LOST = -1;   // the exchange was lost or had no answer

    // pDoc: the owning document (not owned).
    explicit CConsoleDlg(CScriptDoc* pDoc, QWidget* pParent = nullptr);

    CHistoryCombo* GetCommandBox() const { return m_pCommand; }
    QTextEdit* GetOutput() const { return m_pOutput; }

    // Shows the whole text file strPath in the output box (nothing when it does not open) and
    // deletes the file in either case.
    void ShowOutputFile(const std::string& strPath);

protected:
    void OnInitDialog() override;

private:
    void UpdateRunButton();
    void OnRun();

    CScriptDoc* m_pDoc;
    bool m_bRunning = false;   // Run waits for the debugger
    CHistoryCombo* m_pCommand;
    QTextEdit* m_pOutput;
    QPushButton* m_pRun;
};
