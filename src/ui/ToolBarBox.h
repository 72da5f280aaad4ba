// CToolBarBox: a strip with a sunken outer border that shows its window text on the button face
// and carries a tool bar (not owned) at its right end, vertically centred. Mouse input on the
// strip's own area goes to the widgets under it; the hosted bar keeps its own input. Kept in this
// layer, below the views, because the list-editing bar derives from it.
#pragma once
#include "platform/Types.h"
#include <QFont>
#include <QPointer>
#include <QWidget>

class CCmdToolBar;
class QMouseEvent;

class CToolBarBox : public QWidget {
public:
    explicit CToolBarBox(QWidget* pParent = nullptr);

    // Stores the bar; lays it out when the strip is initialised. The bar may be a child of the
    // strip or of another widget (its buttons are placed in that widget's coordinates).
    void SetToolBar(CCmdToolBar* pBar);
    CCmdToolBar* GetToolBar() const { return m_pToolBar; }
    // The square button size for the bar: the strip's height less 2 pixels.
    QSize GetButtonSize() const;
    // Where the bar's buttons are, in the strip's coordinates (empty before a layout).
    QRect GetButtonArea() const { return m_rcButtons; }
    bool IsInitialised() const { return m_bInitialised; }

    // Takes the parent's font, lays the bar out when one is set, and marks the strip initialised.
    // Runs once, when the strip is first polished (before it is first shown).
    virtual void Initialise();
    // The text on the button face, 2 pixels in, vertically centred.
    virtual void DrawContent(QPainter& p, const QRect& rect);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void LayoutToolBar();
    // Sends a mouse event on the strip's own area to the widget under the strip; false when the
    // event is the strip's (over one of its children, or nothing is under the strip).
    bool PassMouseThrough(QMouseEvent* e);
    // The widget at pos (strip coordinates) when the strip is left out: the deepest widget of
    // the topmost sibling below the strip there, else the parent.
    QWidget* WidgetUnder(const QPoint& pos);

    bool m_bInitialised = false;
    QFont m_font;                       // copy of the parent's font
    QPointer<CCmdToolBar> m_pToolBar;   // not owned
    QRect m_rcButtons;                  // the buttons' area, strip coordinates
    QPointer<QWidget> m_pMouseTarget;   // takes the input passed through while a button is held
};
