// CScreenshotView: with PERLSCOPE_SCREENSHOT=FILE, the frame saves a PNG of itself at the
// debugger's first stop and the debug run ends (used by ./run without a display, and for the
// README's picture). A document view without a window: it only watches the current line.
#pragma once
#include "platform/Document.h"
#include <QString>

class QWidget;

class CScreenshotView : public CView {
public:
    // pFrame: the window to grab (not owned); strFile: where the PNG goes.
    CScreenshotView(QWidget* pFrame, QString strFile);
    void OnUpdate(CView* pSender, long lHint, void* pHint) override;
    // The file asked for in the environment, or empty.
    static QString RequestedFile();

private:
    void Take();

    QWidget* m_pFrame;
    QString m_strFile;
    bool m_bTaken = false;
};
