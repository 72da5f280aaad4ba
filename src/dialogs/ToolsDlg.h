// CToolsDlg: the modal dialog in which the user maintains the external tools: the list, and for
// the selected tool its menu text, command, arguments and working directory, with browse buttons
// and a menu of argument macros. Every change goes straight into the settings store's tool list
// (OK and Cancel both keep it); both buttons first check that every tool's program exists.
#pragma once
#include "ui/WndUtil.h"   // BaseDialog.h uses FindDlgItem
#include "ui/BaseDialog.h"
#include "ui/CmdToolBar.h"   // complete type for ListEditBar.h
#include "ui/ListEditBar.h"   // the list-bar commands the dialog takes
#include <QIcon>
#include <string>

class QLineEdit;
class QPushButton;
class CAccelListBox;
class CListEditBar;
class CMenuButton;
class CToolList;
class CToolMacroList;
struct CToolEntry;

class CToolsDlg : public CBaseDialog {
public:
    enum : UINT { IDD = 146, IDR_TOOLS_LIST_ACCEL = 149, IDB_MACRO_BUTTON = 1067 };
    enum : int {
        IDC_TOOL_LIST = 1077, IDC_TOOL_LIST_BAR = 1078, IDC_TOOL_MENU_TEXT = 1075,
        IDC_TOOL_COMMAND = 1069, IDC_TOOL_BROWSE_COMMAND = 1070, IDC_TOOL_ARGUMENTS = 1066,
        IDC_TOOL_MACRO = 1067, IDC_TOOL_DIRECTORY = 1072, IDC_TOOL_BROWSE_DIRECTORY = 1073,
    };
    // The list-bar commands: the dialog's Add, Remove, Move up and Move down are the bar's own.
    enum : UINT { ID_TOOL_ADD = ID_LIST_EDIT_ADD, ID_TOOL_REMOVE = ID_LIST_EDIT_REMOVE,
                  ID_TOOL_MOVE_UP = ID_LIST_EDIT_MOVEUP, ID_TOOL_MOVE_DOWN = ID_LIST_EDIT_MOVEDOWN };

    // pTools: the list edited in place (not owned). pMacros: the macro menu's list (not owned);
    // null hides the macro button.
    CToolsDlg(CToolList* pTools, CToolMacroList* pMacros, QWidget* pParent = nullptr);
    ~CToolsDlg() override;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* pObj, QEvent* e) override;

private:
    CToolEntry* SelectedEntry() const;
    void UpdateFields();
    void CommitEdit(QLineEdit* pEdit);
    void CommitMenuText();
    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnBrowseCommand();
    void OnBrowseDirectory();
    void OnInsertMacro();
    // Commits the edit being typed in, then checks every tool; false (on the failing tool)
    // when one fails.
    bool ValidateTools();
    void FocusCommandEdit();

    CToolList* m_pTools;          // not owned
    CToolMacroList* m_pMacros;    // not owned; may be null
    QIcon m_macroBitmap;          // shown on the macro button
    CAccelListBox* m_pList;
    CListEditBar* m_pBar;
    QLineEdit* m_pMenuText;
    QLineEdit* m_pCommand;
    QPushButton* m_pBrowseCommand;
    QLineEdit* m_pArguments;
    CMenuButton* m_pMacroButton;
    QLineEdit* m_pDirectory;
    QPushButton* m_pBrowseDirectory;
    QPushButton* m_pOK;
    // The arguments edit's selection when it last lost the focus (QLineEdit drops it then);
    // a macro replaces it. Characters.
    int m_nArgSelStart = 0;
    int m_nArgSelLength = 0;
};

// Whether the program search finds command: a name without "/" on PATH, a path as a file.
bool FindToolProgram(const std::string& strCommand);
