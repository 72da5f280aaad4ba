// Helpers of the debugger dialogs.
#include "dialogs/DebugDialogLayout.h"
#include "ui/MessageBox.h"
#include "settings/Settings.h"
#include "ui/HistoryCombo.h"
#include "ui/WndUtil.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// Creates the labels and buttons of the debugger dialogs with their control identifiers, and
// applies the common font and history handling, so that each dialog only has to arrange its own
// fields.
constexpr int kHistoryMax = 16;
}

QLabel* AddLabel(QWidget* pParent, const QString& text, QWidget* pBuddy)
{
    auto* label = new QLabel(text, pParent);
    SetCtrlId(label, IDC_STATIC);
    if (pBuddy)
        label->setBuddy(pBuddy);
    return label;
}

QPushButton* AddButton(QWidget* pParent, int nID, const QString& text)
{
    auto* button = new QPushButton(text, pParent);
    SetCtrlId(button, nID);
    // Qt makes a dialog's push buttons auto-default, so Enter could press whichever has the focus.
    // With this off, Enter goes to the button explicitly made default.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* AddOkCancel(QWidget* pParent)
{
    QPushButton* ok = AddButton(pParent, IDOK, QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* cancel = AddButton(pParent, IDCANCEL, QStringLiteral("Cancel"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void SetDebuggerFont(QWidget* pWnd)
{
    CSettings* pSettings = GetAppSettings();
    // The store may have no font 1; the widget then keeps its own.
    if (pWnd && pSettings && pSettings->GetFont(1))
        pWnd->setFont(pSettings->GetFont(1)->ToQFont());
}

void LoadDialogHistory(CHistoryCombo* pCombo, const char* pszSection)
{
    // Has to come before LoadHistory, because it sets the section to load from.
    pCombo->SetProfile(pszSection, nullptr, kHistoryMax);
    pCombo->LoadHistory(true);
}

void RememberInHistory(CHistoryCombo* pCombo, const QString& text)
{
    pCombo->AddToHistory(text);
    // Written now rather than at closing, so the entry does not depend on how the dialog ends.
    pCombo->SaveHistory();
}
