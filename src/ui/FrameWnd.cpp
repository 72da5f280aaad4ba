// The process's main frame pointer.
#include "ui/FrameWnd.h"

namespace {
CFrameWnd* g_pMainFrame = nullptr;
}

CFrameWnd::~CFrameWnd()
{
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

CFrameWnd* AfxGetMainFrame() { return g_pMainFrame; }
void AfxSetMainFrame(CFrameWnd* pFrame) { g_pMainFrame = pFrame; }
