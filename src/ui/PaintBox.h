// CPaintBox: a box with an optional sunken edge whose content a subclass paints (DrawContent).
// Kept in this layer, below the views, because the font sample control derives from it.
#pragma once
#include "platform/Types.h"
#include <QWidget>

class CPaintBox : public QWidget {
public:
    explicit CPaintBox(QWidget* pParent = nullptr);

    // Style bit 0: a sunken edge (2 pixels) around the content.
    static constexpr unsigned PBS_EDGE = 1;
    void SetBoxStyle(unsigned nStyle);
    unsigned GetBoxStyle() const { return m_nStyle; }

    // Paints the content into rect (inside the edge). Default: the window colour.
    virtual void DrawContent(QPainter& p, const QRect& rect);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    unsigned m_nStyle = 0;
};
