// Helpers shared by the debugger dialogs, which are built in code: labels that carry IDC_STATIC,
// push buttons that carry their identifiers, the OK / Cancel row, the dialogs' font (font 1 of
// the settings store), the set-up of their history boxes, and the holder of a dialog run modally.
#pragma once
#include <QPointer>
#include <QString>

class CHistoryCombo;
class QFont;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// A label for pBuddy (its mnemonic focuses the buddy); no help and no tip.
QLabel* AddLabel(QWidget* pParent, const QString& text, QWidget* pBuddy = nullptr);
// A push button with control identifier nID; its click becomes command nID of the dialog.
QPushButton* AddButton(QWidget* pParent, int nID, const QString& text);
// OK (IDOK, the default button) and Cancel (IDCANCEL), right-aligned.
QHBoxLayout* AddOkCancel(QWidget* pParent);
// Gives pWnd font 1 of the settings store; without a store it keeps its font.
void SetDebuggerFont(QWidget* pWnd);
// The history of a debugger dialog: its own profile section, the default key pattern, at most
// 16 entries; loaded with the first entry selected.
void LoadDialogHistory(CHistoryCombo* pCombo, const char* pszSection);
// The box's text goes to the top of its history, which is saved at once.
void RememberInHistory(CHistoryCombo* pCombo, const QString& text);

// A debugger dialog created on the heap for one modal run. The debugger may end the run while
// the dialog is open, and the frame that closes then takes its child windows with it: the
// holder notices that (IsAlive false) and never deletes the dialog twice.
template <class T>
class CModalDialog {
public:
    explicit CModalDialog(T* pDlg) : m_pDlg(pDlg) {}
    ~CModalDialog() { delete m_pDlg.data(); }
    CModalDialog(const CModalDialog&) = delete;
    CModalDialog& operator=(const CModalDialog&) = delete;

    T* operator->() const { return m_pDlg.data(); }
    T* Get() const { return m_pDlg.data(); }
    bool IsAlive() const { return !m_pDlg.isNull(); }

private:
    QPointer<T> m_pDlg;
};
