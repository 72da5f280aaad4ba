// CBaseDialog: the base of the program's dialogs. A QDialog built in code whose controls carry
// their identifiers (ctrlId); push buttons and other buttons with an identifier send their
// command to the dialog, where handlers registered with OnCommand (or OnOK / OnCancel) take it.
// Adds the shared services (accelerators, tips, idle updates, context help) and the modal run
// whose result is IDOK, IDCANCEL, or the value given to EndDialog.
#pragma once
#include "platform/CmdTarget.h"
#include "ui/MessageBox.h"
#include "ui/DialogServices.h"
#include "ui/WndUtil.h"
#include <QDialog>
#include <functional>

class QPushButton;

class CBaseDialog : public QDialog, public CCmdTarget, public CDialogServices {
public:
    // Showing runs the initialisation first (OnInitDialog).
    void setVisible(bool bVisible) override;
    CBaseDialog(UINT nIDTemplate, QWidget* pParent = nullptr);
    ~CBaseDialog() override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    void EnableControlTips(bool bOn) { m_bToolTips = bOn; }
    void EnableIdleUpdate(bool bOn) { m_bIdleUpdate = bOn; }
    void SetHelpFeatures(uint32_t nFlags) { m_nHelpFeatures = nFlags; }

    // Runs the dialog modally; IDOK, IDCANCEL or the value passed to EndDialog.
    int DoModal();
    void EndDialog(int nResult);
    // The control with identifier nID, or null.
    QWidget* GetDlgItem(int nID) const { return FindDlgItem(this, nID); }

    // Runs command nID: its handler, else the default OK / Cancel handling. False when nobody
    // takes it.
    bool DoCommand(UINT nID);
    bool HasCommandHandler(UINT nID) const override;

protected:
    // Called each time the dialog is about to be shown, after the base initialisation (help
    // hint, hidden Help button, buttons wired to their commands). Without a focus set here the
    // first control gets it.
    virtual void OnInitDialog() {}
    virtual void OnOK();       // default: EndDialog(IDOK)
    virtual void OnCancel();   // default: EndDialog(IDCANCEL)
    // Called once the dialog has ended (its window "destroyed"); before DoModal returns.
    virtual void OnDestroy() {}

    bool RunServiceCommand(UINT nID) override { return DoCommand(nID); }

    bool event(QEvent* e) override;
    void done(int r) override;
    void accept() override;
    void reject() override;

private:
    void InitDialog();
    UINT m_nIDTemplate;
    bool m_bInitialised = false;   // OnInitDialog has run for the current showing
};

// Makes pButton the default push button of pDialog (the one Return presses): the old default
// loses its marking and both are repainted. Nothing when either is null or pButton already is
// the default.
void SetDefaultButton(QWidget* pDialog, QPushButton* pButton);
// Connects every button with an identifier under pOwner (not yet connected) to fn(identifier):
// the buttons' clicks become commands. Menu buttons announce their own choices and are left out.
void WireButtonCommands(QWidget* pOwner, const std::function<void(UINT)>& fn);
