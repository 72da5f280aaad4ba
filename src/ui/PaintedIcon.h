// PaintedIcon: an icon drawn by code (a drawing function in the coordinates of a nominal size)
// that is painted afresh at whatever pixel density it is shown with, so it stays sharp at 1.5x
// and 2x as the scalable icon files do. Modes other than Normal are derived by the style.
#pragma once
#include <QIcon>
#include <QSize>
#include <functional>

class QPainter;

// An icon of nominal size that draw paints; draw gets a painter scaled so that its coordinates
// run over that size (render hints are draw's to choose). A null icon for an empty size or no
// drawing.
QIcon PaintedIcon(QSize size, std::function<void(QPainter&)> draw);
