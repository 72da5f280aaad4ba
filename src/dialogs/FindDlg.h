// CFindDlg: the modeless find dialog of the script pane (find only: the text, match case, whole
// word, direction, Find next and Cancel), and the pane's side of it: the Find command and the
// handling of the dialog's notifications. The dialog deletes itself when it closes.
#pragma once
#include "dialogs/FindInScript.h"
#include <QDialog>
#include <QPointer>
#include <climits>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Flags of the dialog's options and notifications.
constexpr unsigned FR_DOWN = 0x1;
constexpr unsigned FR_WHOLEWORD = 0x2;
constexpr unsigned FR_MATCHCASE = 0x4;
constexpr unsigned FR_FINDNEXT = 0x8;
constexpr unsigned FR_DIALOGTERM = 0x40;

// Control identifiers of the dialog's controls.
constexpr int IDC_FIND_WHAT = 1152;
constexpr int IDC_FIND_WHOLE_WORD = 1040;
constexpr int IDC_FIND_MATCH_CASE = 1041;
constexpr int IDC_FIND_UP = 1056;
constexpr int IDC_FIND_DOWN = 1057;

class CFindDlg : public QDialog {
    Q_OBJECT
public:
    // pOwner: the pane that gets the notifications; the dialog is its child window.
    explicit CFindDlg(QWidget* pOwner);

    // Where the dialog's top-left corner goes when it opens; m_nX = INT_MAX: where the window
    // system puts it.
    int m_nX = INT_MAX;
    int m_nY = INT_MAX;

    // Fills the controls (FR_DOWN, FR_WHOLEWORD, FR_MATCHCASE in nFlags) and shows the dialog.
    void Create(const std::string& strFindWhat, unsigned nFlags);

    std::string GetFindString() const;   // UTF-8
    bool SearchDown() const;
    bool MatchCase() const;
    bool MatchWholeWord() const;
    // The notification being reported: Find next pressed, or the dialog closing.
    bool FindNext() const { return (m_nFlags & FR_FINDNEXT) != 0; }
    bool IsTerminating() const { return (m_nFlags & FR_DIALOGTERM) != 0; }

    void reject() override;

Q_SIGNALS:
    // The find-dialog message to the owner; FindNext() or IsTerminating() tells which.
    void FindMessage(CFindDlg* pDlg);

private:
    void Notify(unsigned nWhat);

    unsigned m_nFlags = 0;   // FR_FINDNEXT or FR_DIALOGTERM of the notification under way
    QLineEdit* m_pFindWhat;
    QCheckBox* m_pWholeWord;
    QCheckBox* m_pMatchCase;
    QRadioButton* m_pUp;
    QRadioButton* m_pDown;
    QPushButton* m_pFindNext;
};

// The Find command of a pane that keeps its open dialog in rpDlg: gives an open dialog the
// focus, else opens one with the remembered text, options and position of the settings store.
// fnScope gives the pane's current state each time Find next is pressed.
void OnEditFind(QWidget* pView, QPointer<CFindDlg>& rpDlg, std::function<CFindScope()> fnScope);

// A notification of dlg: Find next stores the text and options in the settings store and
// searches; the dialog's end stores its position and clears rpDlg.
void OnFindDialogMessage(CFindDlg& dlg, QPointer<CFindDlg>& rpDlg,
                         const std::function<CFindScope()>& fnScope);
