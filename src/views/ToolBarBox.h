// CToolBarBox: a strip with a sunken outer border that shows its window text (windowTitle) on
// the button-face colour and carries a tool bar at its right end, vertically centred. The tool
// bar is not owned; mouse input passes through the strip to the windows under it.
#pragma once
#include "platform/Types.h"
#include <QFont>
#include <QWidget>

class CDC;
class QToolBar;

// The tool bar property whose bit 0 the strip sets when it lays the bar out: the bar then paints
// only the span of its buttons.
constexpr const char* kToolBarStyleProperty = "windowStyle";

class CToolBarBox : public QWidget {
public:
    explicit CToolBarBox(QWidget* pParent = nullptr);

    // Takes the parent's font, lays out the tool bar if one is set, and marks the strip
    // initialised. Runs once, when the strip is first polished (before it is first shown).
    virtual void Initialise();
    // Fills rect with the button face and draws the window text in it, on one line, vertically
    // centred, 2 pixels from the left.
    virtual void DrawContent(CDC& dc, const RECT& rect);

    void SetToolBar(QToolBar* pBar);
    QToolBar* GetToolBar() const { return m_pToolBar; }
    // The square button size the owner gives the tool bar: client height - 2.
    QSize GetButtonSize() const;
    bool IsInitialised() const { return m_bInitialised; }
    RECT GetButtonArea() const { return m_rcButtons; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void LayoutToolBar();

    bool m_bInitialised = false;
    QFont m_font;                     // a copy of the parent's font
    QToolBar* m_pToolBar = nullptr;   // not owned
    RECT m_rcButtons;                 // where the bar's buttons are, in client coordinates
};
