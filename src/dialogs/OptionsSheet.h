// COptionsSheet: the modal sheet in which the user changes the preferences of the settings store
// (general, editor, debugger and colour pages). The pages apply their values on OK; the sheet
// collects the change flags that the caller then sends to every window of the frame.
// The sheet itself sends nothing and owns no setting.
#pragma once
#include "dialogs/ColorsPage.h"
#include "dialogs/DebuggerPage.h"
#include "dialogs/EditorPage.h"
#include "dialogs/GeneralPage.h"
#include "ui/WndUtil.h"   // BaseDialog headers use FindDlgItem
#include "ui/BasePropertySheet.h"
#include <functional>

// What the debugger page's global-list reset needs of the main frame's active document: whether
// the debugger can take a request now, and queuing the request that re-evaluates the expression
// lists. Unset members mean that there is no such document; the reset then does nothing.
struct COptionsDocLink {
    std::function<bool()> fnIsReady;
    std::function<void()> fnRequestListUpdate;
};

class COptionsSheet : public CBasePropertySheet {
public:
    enum : UINT { IDS_CAPTION = 50013 };

    // Starts on the page of the settings store's GetOptionsPage(). pParent: the window the
    // sheet is modal to.
    explicit COptionsSheet(QWidget* pParent = nullptr);
    ~COptionsSheet() override;

    unsigned GetChangeFlags() const { return m_nChangeFlags; }
    void SetChangeFlags(unsigned nFlags) { m_nChangeFlags = nFlags; }

    CGeneralPage m_generalPage;
    CEditorPage m_editorPage;
    CDebuggerPage m_debuggerPage;
    CColorsPage m_colorsPage;
    COptionsDocLink m_docLink;

protected:
    void OnDestroy() override;

private:
    unsigned m_nChangeFlags = 0;   // WM_OPTIONSCHANGED flags; OCF_COLORING = recolour
};

// The sheet a page is shown in, or null.
COptionsSheet* OptionsSheetOf(const QWidget* pPage);

// Sends WM_OPTIONSCHANGED with the flags (and 0) to every descendant of the frame, all levels.
void BroadcastOptionsChanged(QWidget* pFrame, unsigned nFlags);

// The Options command: runs the sheet modally over pFrame and, when it ends with OK, broadcasts
// its change flags to the frame's descendants. Returns the sheet's result (IDOK or IDCANCEL).
int RunOptionsSheet(QWidget* pFrame, const COptionsDocLink& docLink);
