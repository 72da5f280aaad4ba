// Settings and colour pairs, frame pane and control identifiers for the views.
#include "views/ViewUtil.h"
#include "ui/FrameWnd.h"
#include "settings/Settings.h"
#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kCtrlId = "ctrlId";
}

CSettings& ViewSettings()
{
    CSettings* pSettings = GetAppSettings();
    Q_ASSERT(pSettings);
    return *pSettings;
}

COLORREF ViewForeColor(int nCategory)
{
    return ViewSettings().GetShownForeColor(nCategory);
}

COLORREF ViewBackColor(int nCategory)
{
    return ViewSettings().GetShownBackColor(nCategory);
}

void SetFrameLinePane(int nLine)
{
    if (CFrameWnd* pFrame = AfxGetMainFrame())
        pFrame->SetLinePane(nLine);
}

void SetControlId(QWidget* pWnd, UINT nID) { pWnd->setProperty(kCtrlId, int(nID)); }

UINT GetControlId(const QWidget* pWnd) { return UINT(pWnd->property(kCtrlId).toInt()); }

QWidget* FindFrameWindow(UINT nID)
{
    CFrameWnd* pFrame = AfxGetMainFrame();
    if (!pFrame)
        return nullptr;
    for (QWidget* w : pFrame->findChildren<QWidget*>())
        if (GetControlId(w) == nID)
            return w;
    return nullptr;
}
