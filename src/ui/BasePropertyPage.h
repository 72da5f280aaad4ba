// CBasePropertyPage: the base of the pages of the program's property sheets. A widget placed in
// the sheet's tab widget; it is "created" (OnInitDialog runs) when it is first shown in a run of
// the sheet, and only created pages take part in OK and Cancel. Buttons with an identifier send
// their command to the page. Shares the dialog services; m_bIdleUpdate only drives popup menus.
#pragma once
#include "platform/CmdTarget.h"
#include "ui/DialogServices.h"
#include "ui/WndUtil.h"
#include <QWidget>

class CBasePropertySheet;

class CBasePropertyPage : public QWidget, public CCmdTarget, public CDialogServices {
public:
    // nIDCaption: the tab caption's string, 0 for the page's own window title.
    explicit CBasePropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CBasePropertyPage() override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    QString GetCaption() const;
    // Stores the flags; with HF_NOHELPBUTTON the page no longer asks for a Help button.
    void SetHelpFeatures(uint32_t nFlags);
    bool HasHelp() const { return m_bHasHelp; }
    // The sheet the page is in; throws CAppException(E_FAIL) when it is in none.
    CBasePropertySheet* GetParentSheet() const;
    // Whether the page has been shown (its window exists) in the current run of the sheet.
    bool IsCreated() const { return m_bCreated; }
    QWidget* GetDlgItem(int nID) const { return FindDlgItem(this, nID); }
    bool DoCommand(UINT nID) { return OnCmdMsg(nID, nullptr); }

    // The first time the page is shown in a run of its sheet.
    virtual void OnInitDialog() {}
    // OK / Cancel of the sheet, for a created page.
    virtual void OnOK() {}
    virtual void OnCancel() {}

protected:
    bool RunServiceCommand(UINT nID) override { return DoCommand(nID); }
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    friend class CBasePropertySheet;
    UINT m_nIDTemplate;
    UINT m_nIDCaption;
    bool m_bHasHelp = true;
    bool m_bCreated = false;
};
