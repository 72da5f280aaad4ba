// The options sheet: its pages in order, the start page, the remembered active page, and the
// broadcast of the change flags after OK.
#include "dialogs/OptionsSheet.h"
#include "platform/Events.h"
#include "settings/Settings.h"

COptionsSheet::COptionsSheet(QWidget* pParent)
{
    const CSettings* pSettings = GetAppSettings();
    Construct(IDS_CAPTION, pParent, pSettings ? pSettings->GetOptionsPage() : 0);
    AddPage(&m_generalPage);
    AddPage(&m_editorPage);
    AddPage(&m_debuggerPage);
    AddPage(&m_colorsPage);
    SetHelpFeatures(HF_ALL);
    m_nChangeFlags = 0;
}

COptionsSheet::~COptionsSheet() = default;

void COptionsSheet::OnDestroy()
{
    // The next opening in this run of the program starts on the same page.
    if (CSettings* pSettings = GetAppSettings())
        pSettings->SetOptionsPage(GetActiveIndex());
    CBasePropertySheet::OnDestroy();
}

COptionsSheet* OptionsSheetOf(const QWidget* pPage)
{
    for (QWidget* w = pPage ? pPage->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* sheet = dynamic_cast<COptionsSheet*>(w))
            return sheet;
    return nullptr;
}

void BroadcastOptionsChanged(QWidget* pFrame, unsigned nFlags)
{
    SendMessageToDescendants(pFrame, WM_OPTIONSCHANGED, intptr_t(nFlags), 0);
}

int RunOptionsSheet(QWidget* pFrame, const COptionsDocLink& docLink)
{
    COptionsSheet sheet(pFrame);
    sheet.m_docLink = docLink;
    const int result = sheet.DoModal();
    if (result == IDOK)
        BroadcastOptionsChanged(pFrame, sheet.GetChangeFlags());
    return result;
}
