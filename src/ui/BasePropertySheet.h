// CBasePropertySheet: the base of the program's property sheets: a dialog with a tab widget of
// pages (not owned) and OK / Cancel (and Help, unless switched off) buttons; there is no Apply
// button. OK lets every created page apply its values, then ends the run with IDOK.
// Shares the dialog services; help over a tab is the help of that tab's page.
#pragma once
#include "platform/CmdTarget.h"
#include "ui/MessageBox.h"
#include "ui/DialogServices.h"
#include <QDialog>
#include <vector>

class QPushButton;
class QTabBar;
class QTabWidget;
class CBasePropertyPage;

class CBasePropertySheet : public QDialog, public CCmdTarget, public CDialogServices {
public:
    // Showing runs the initialisation first (OnInitDialog).
    void setVisible(bool bVisible) override;
    CBasePropertySheet();
    CBasePropertySheet(UINT nIDCaption, QWidget* pParent = nullptr, int iSelectPage = 0);
    ~CBasePropertySheet() override;

    // The caption string, parent and start page; clears the three service members.
    void Construct(UINT nIDCaption, QWidget* pParent = nullptr, int iSelectPage = 0);
    // Stores the flags; with HF_NOHELPBUTTON the sheet shows no Help button.
    void SetHelpFeatures(uint32_t nFlags);
    bool HasHelpButton() const { return m_bHasHelp; }

    // The page becomes a child of the tab widget; pages that are members of a derived sheet are
    // destroyed before the sheet's widgets, pages on the heap go with the sheet.
    void AddPage(CBasePropertyPage* pPage);
    int GetPageCount() const { return int(m_pages.size()); }
    CBasePropertyPage* GetPage(int i) const;
    int GetActiveIndex() const;
    CBasePropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
    bool SetActivePage(int i);
    QTabWidget* GetTabWidget() const { return m_pTabs; }
    QTabBar* GetTabControl() const;

    int DoModal();   // IDOK when the user pressed OK, else IDCANCEL
    void EndDialog(int nResult) { done(nResult); }
    bool DoCommand(UINT nID);
    bool HasCommandHandler(UINT nID) const override;
    uint32_t OnHelpHitTest(const QPoint& pt) const override;

protected:
    virtual void OnInitDialog() {}
    virtual void OnOK();
    virtual void OnCancel();
    // Called once the run has ended, while the active page is still known.
    virtual void OnDestroy() {}

    bool RunServiceCommand(UINT nID) override { return DoCommand(nID); }
    bool OnHelpRequest(QWidget* pDeepest, const QPoint& ptGlobal, UINT nHelpCmd) override;
    bool event(QEvent* e) override;
    void done(int r) override;
    void accept() override { DoCommand(IDOK); }
    void reject() override { DoCommand(IDCANCEL); }

private:
    // The page context for a point over a tab: true when the point is over a tab (dwContext is
    // 0 for a page without a numbered template).
    bool TabContextAt(const QPoint& ptGlobal, uint32_t& dwContext) const;
    void InitSheet();

    QTabWidget* m_pTabs;
    QPushButton* m_pHelp;
    std::vector<CBasePropertyPage*> m_pages;   // in tab order
    int m_nStartPage = 0;
    bool m_bHasHelp = true;
    bool m_bInitialised = false;
};
