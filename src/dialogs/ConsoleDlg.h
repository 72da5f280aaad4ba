// CConsoleDlg: the debugger console: a Perl statement typed into the input line runs in the
// script's context; the statement, the output the debugger caught in a file (read, then deleted)
// and the value of an expression (a line starting with kExpressionMark) go to the transcript.
// Shown modally while the document points to it; the transcript and the history outlive it.
// While a statement runs, Break asks the debugger to end it (it then answers "interrupted").
#pragma once
#include "dialogs/ConsoleTranscript.h"
#include "doc/DebugDialog.h"
#include "ui/BaseDialog.h"
#include <string>

class CScriptDoc;
class QLineEdit;
class QPushButton;
class QTextEdit;

class CConsoleDlg : public CBaseDialog, public CDebugDialog {
public:
    enum : UINT { IDD = 135 };
    enum : int { IDC_OUTPUT = 1010, IDC_COMMAND = 1012, IDC_RUN = 1014, IDC_CLEAR = 1016,
                 IDC_BREAK = 1018 };
    static constexpr int RESULT_LOST = -1;   // the exchange was lost or had no answer
    // A line starting with it is an expression: the rest goes to the debugger's value command
    // alone (evaluated once) and its value is shown.
    static constexpr char kExpressionMark = '=';
    static constexpr char kEchoPrefix[] = "> ";   // before each statement in the transcript

    // pDoc: the owning document; transcript: the lines shown (neither owned).
    CConsoleDlg(CScriptDoc* pDoc, CConsoleTranscript& transcript, QWidget* pParent = nullptr);

    QLineEdit* GetCommandBox() const { return m_pCommand; }
    QTextEdit* GetOutput() const { return m_pOutput; }

    // Adds the whole text file strPath to the transcript as output (nothing when it does not
    // open) and deletes the file in either case.
    void ShowOutputFile(const std::string& strPath);

protected:
    void OnInitDialog() override;
    // Up and Down in the input line step through the history.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    void UpdateRunButton();
    void OnRun();
    void OnBreak();
    void OnClear();
    // nStep -1: the next older statement of the script's history; +1: the next newer one, and
    // past the newest the text that was being typed.
    void StepHistory(int nStep);
    // Shows the transcript's last nLines lines at the end of the view.
    void ShowLastLines(int nLines);

    CScriptDoc* m_pDoc;
    CConsoleTranscript& m_transcript;
    bool m_bRunning = false;   // Run waits for the debugger
    int m_nHistory = 0;        // the history entry in the input line; its size: the typed text
    QString m_strTyped;        // the text typed before stepping into the history
    int m_nViewLines = 0;      // lines put into the view since it was last emptied
    QLineEdit* m_pCommand;
    QTextEdit* m_pOutput;
    QPushButton* m_pRun;
    QPushButton* m_pBreak;   // enabled while Run waits
};
