// System colours from the application palette (so dark desktop themes work), and conversions
// between COLORREF and QColor.
#pragma once
#include "platform/Types.h"
#include <QColor>

enum : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
};

COLORREF SysColor(int nIndex);
QColor ToQColor(COLORREF clr);   // CLR_AUTOMATIC gives an invalid QColor
COLORREF FromQColor(const QColor& c);
