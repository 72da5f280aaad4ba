// CPaintBox: a box with an optional sunken edge whose content a subclass paints (a font sample,
// for instance). Paints only; holds no data of its own.
#pragma once
#include "platform/Types.h"
#include <QWidget>
#include <cstdint>

class CDC;

constexpr uint32_t PBS_SUNKEN = 0x0001;   // window style bit 0: draw a sunken edge

class CPaintBox : public QWidget {
public:
    explicit CPaintBox(QWidget* pParent = nullptr, uint32_t nStyle = 0);

    uint32_t GetWindowStyle() const { return m_nStyle; }
    void SetWindowStyle(uint32_t nStyle);

    // Paints the inside of the box (inside the edge when there is one).
    virtual void DrawContent(CDC& dc, const RECT& rect);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    uint32_t m_nStyle;
};
