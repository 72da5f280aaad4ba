// CToolBarBox: a strip with a sunken outer border that shows its window text on the button face
// and carries a tool bar (not owned) at its right end, vertically centred. Kept in this layer,
// below the views, because the list-editing bar derives from it.
#pragma once
#include "platform/Types.h"
#include <QFont>
#include <QPointer>
#include <QWidget>

class CCmdToolBar;

// In namespace ui so that it cannot meet the views layer's panel control of the same name at
// link time while both exist; the using-declaration below keeps the plain name.
namespace ui {

class CToolBarBox : public QWidget {
public:
    explicit CToolBarBox(QWidget* pParent = nullptr);

    // Stores the bar; lays it out when the strip is initialised.
    void SetToolBar(CCmdToolBar* pBar);
    CCmdToolBar* GetToolBar() const { return m_pToolBar; }
    // The square button size for the bar: the strip's height less 2 pixels.
    QSize GetButtonSize() const;
    // Where the bar's buttons are, in the strip's coordinates (empty before a layout).
    QRect GetButtonArea() const { return m_rcButtons; }
    bool IsInitialised() const { return m_bInitialised; }

    // Takes the parent's font, lays the bar out when one is set, and marks the strip initialised.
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
    bool m_bInitialised = false;
    QFont m_font;                       // copy of the parent's font
    QPointer<CCmdToolBar> m_pToolBar;   // not owned
    QRect m_rcButtons;                  // the buttons' area, strip coordinates
};

}   // namespace ui

using ui::CToolBarBox;
