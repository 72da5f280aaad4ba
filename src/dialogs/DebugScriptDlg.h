// CDebugScriptDlg: File > Debug script: the script to debug, its arguments on one line, the
// working directory, extra environment (NAME=value lines), the perl to use and the include
// directories. Choosing a script the run history knows fills in its last settings. OK checks
// the fields and hands back the settings; it starts nothing itself.
#pragma once
#include "settings/RunSettings.h"
#include "ui/BaseDialog.h"

class CRunHistory;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CDebugScriptDlg : public CBaseDialog {
public:
    enum : UINT { IDD = 147 };
    enum : int {
        IDC_RUN_PROGRAM = 1200, IDC_RUN_BROWSE_PROGRAM = 1201, IDC_RUN_ARGUMENTS = 1202,
        IDC_RUN_DIRECTORY = 1203, IDC_RUN_BROWSE_DIRECTORY = 1204, IDC_RUN_ENVIRONMENT = 1205,
        IDC_RUN_PERL = 1206, IDC_RUN_BROWSE_PERL = 1207, IDC_RUN_INCLUDE = 1208,
        IDC_RUN_ADD_INCLUDE = 1209,
    };

    // initial: the fields shown first. pHistory (not owned; may be null): the settings offered
    // again when a known script is chosen.
    CDebugScriptDlg(const CRunSettings& initial, const CRunHistory* pHistory, QWidget* pParent = nullptr);

    // The settings of the fields; after OK, those that were checked.
    CRunSettings GetSettings() const;
    void SetSettings(const CRunSettings& settings);
    // Replaces the other fields with the history's settings of the script in the program field
    // (against the directory field); false when the history has none.
    bool FillFromHistory();

    QLineEdit* GetProgramEdit() const { return m_pProgram; }
    QLineEdit* GetArgumentsEdit() const { return m_pArguments; }
    QLineEdit* GetDirectoryEdit() const { return m_pDirectory; }
    QPlainTextEdit* GetEnvironmentEdit() const { return m_pEnvironment; }
    QLineEdit* GetPerlEdit() const { return m_pPerl; }
    QPlainTextEdit* GetIncludeEdit() const { return m_pInclude; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    // The first field that fails, with its message shown and the focus in it; true when none.
    bool CheckFields();
    void OnBrowseProgram();
    void OnBrowseDirectory();
    void OnBrowsePerl();
    void OnAddInclude();
    QString BaseDirectory() const;   // the directory field, else the current directory
    QString TypedScriptPath() const;   // the program field's script (ScriptPath)

    CRunSettings m_initial;
    const CRunHistory* m_pHistory;   // not owned; may be null
    QString m_strFilledFor;          // the script path the fields were last filled for
    QLineEdit* m_pProgram;
    QLineEdit* m_pArguments;
    QLineEdit* m_pDirectory;
    QPlainTextEdit* m_pEnvironment;
    QLineEdit* m_pPerl;
    QPlainTextEdit* m_pInclude;
};

// Runs the dialog on initial; true on OK, with the checked settings in result.
bool RunDebugScriptDlg(QWidget* pParent, const CRunSettings& initial, const CRunHistory* pHistory,
                       CRunSettings& result);
