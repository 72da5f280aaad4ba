// CFolderBrowser: lets the user choose an existing folder in a modal directory dialog.
// A value created on the stack where needed; it keeps no dialog between calls.
#pragma once
#include "platform/Types.h"
#include <string>

class QWidget;

class CFolderBrowser {
public:
    // nTitleId: string shown as the dialog's title; 0 for none.
    explicit CFolderBrowser(UINT nTitleId = 0);

    void SetInitialSelection(const std::string& strPath) { m_strInitialSelection = strPath; }
    // 1 when a folder was chosen (then in m_strFolder), 2 when the user cancelled, -1 when the
    // root or the initial selection is not an existing directory or no folder came back.
    // pParent: the window the dialog is modal to; null for the active window.
    int Browse(QWidget* pParent = nullptr);
    const std::string& GetFolder() const { return m_strFolder; }

    std::string m_strTitle;
    std::string m_strRoot;               // where browsing starts without a selection; empty: home
    std::string m_strInitialSelection;   // the folder shown first; empty: none
    std::string m_strFolder;             // the chosen folder, filled by Browse
};
