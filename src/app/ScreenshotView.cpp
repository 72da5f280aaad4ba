// Saving the frame's picture at the first stop, then ending the run with the quit command.
#include "app/ScreenshotView.h"
#include "doc/ScriptDoc.h"
#include "ui/FrameWnd.h"
#include "res/Resource.h"
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

CScreenshotView::CScreenshotView(QWidget* pFrame, QString strFile)
    : m_pFrame(pFrame), m_strFile(std::move(strFile))
{
}

QString CScreenshotView::RequestedFile() { return qEnvironmentVariable("PERLSCOPE_SCREENSHOT"); }

void CScreenshotView::OnUpdate(CView*, long lHint, void*)
{
    auto* doc = static_cast<CScriptDoc*>(GetDocument());
    if (m_bTaken || lHint != HINT_CURRENT_LINE || !doc || doc->GetCurrentLine() < 1)
        return;
    m_bTaken = true;
    // Let the views scroll and the expression lists receive their values first.
    QPointer<QWidget> frame(m_pFrame);
    QTimer::singleShot(1500, frame, [this] { Take(); });
}

void CScreenshotView::Take()
{
    if (!m_pFrame->grab().save(m_strFile, "PNG"))
        std::fprintf(stderr, "perlscope: cannot save the screenshot to %s\n", qPrintable(m_strFile));
    if (CFrameWnd* frame = AfxGetMainFrame())
        frame->ExecuteCommand(ID_DEBUG_QUIT);
}
