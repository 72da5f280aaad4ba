// Settings and colour pairs, frame pane and control identifiers for the views.
#include "views/ViewUtil.h"
#include "ui/FrameWnd.h"
#include "settings/Settings.h"
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <map>

namespace {
constexpr const char* kCtrlId = "ctrlId";

// The windows FindFrameWindow found, by identifier. A search reads a property of every widget
// of the frame, and the document asks for its three lists several times at every stop: a found
// window stays the answer while it lives and stays under the frame, until SetControlId gives
// some window an identifier.
std::map<UINT, QPointer<QWidget>>& FoundWindows()
{
    static std::map<UINT, QPointer<QWidget>> found;
    return found;
}

// Whether pWnd lies under pFrame, in a floating bar too (a window of its own, still a child).
bool IsUnder(const QObject* pWnd, const QObject* pFrame)
{
    for (const QObject* p = pWnd ? pWnd->parent() : nullptr; p; p = p->parent())
        if (p == pFrame)
            return true;
    return false;
}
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

void SetControlId(QWidget* pWnd, UINT nID)
{
    pWnd->setProperty(kCtrlId, int(nID));
    FoundWindows().clear();   // the window may be found by another identifier now
}

UINT GetControlId(const QWidget* pWnd) { return UINT(pWnd->property(kCtrlId).toInt()); }

QWidget* FindFrameWindow(UINT nID)
{
    CFrameWnd* pFrame = AfxGetMainFrame();
    if (!pFrame)
        return nullptr;
    QPointer<QWidget>& found = FoundWindows()[nID];
    if (found && IsUnder(found, pFrame))
        return found;
    found = nullptr;
    for (QWidget* w : pFrame->findChildren<QWidget*>())
        if (GetControlId(w) == nID) {
            found = w;
            break;
        }
    return found;
}
