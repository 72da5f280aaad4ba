// CCallStackBar: the dockable Call stack pane beside the expression lists, holding the frames'
// list (CCallStackView) in font 1 of the settings, again whenever the options change. Shown, it
// has the document ask for the call stack at every stop (one more exchange per stop); hidden,
// nothing is asked.
#pragma once
#include "platform/Types.h"
#include "views/CallStackView.h"
#include <QDockWidget>

class QMainWindow;

class CCallStackBar : public QDockWidget {
public:
    CCallStackBar();
    // Makes the bar a child of the frame with its caption, object name (for the saved layout)
    // and bar identifier (also its show/hide command).
    bool Create(QMainWindow* pFrame);
    UINT GetBarId() const;
    CCallStackView& GetList() { return m_list; }
    // Whether the frames are on screen, so that asking for them at a stop is worth its cost.
    bool IsShown() const;

protected:
    bool event(QEvent* e) override;

private:
    void SetListFont();
    // Shown while the script stands: asks for the frames of this stop if they are not there.
    void OnVisibilityChanged(bool bVisible);

    CCallStackView m_list;
};
