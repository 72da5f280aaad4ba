// System colours read from the application palette.
#include "platform/SysColor.h"
#include <QGuiApplication>
#include <QPalette>

COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QColor ToQColor(COLORREF clr)
{
    if (clr == CLR_AUTOMATIC)
        return QColor();
    return QColor(int(GetRValue(clr)), int(GetGValue(clr)), int(GetBValue(clr)));
}

COLORREF SysColor(int nIndex)
{
    const QPalette pal = QGuiApplication::palette();
    switch (nIndex) {
    case COLOR_WINDOW: return FromQColor(pal.color(QPalette::Active, QPalette::Base));
    case COLOR_WINDOWTEXT: return FromQColor(pal.color(QPalette::Active, QPalette::Text));
    case COLOR_HIGHLIGHT: return FromQColor(pal.color(QPalette::Active, QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return FromQColor(pal.color(QPalette::Active, QPalette::HighlightedText));
    case COLOR_BTNFACE: return FromQColor(pal.color(QPalette::Active, QPalette::Button));
    case COLOR_GRAYTEXT: return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT: return FromQColor(pal.color(QPalette::Active, QPalette::ButtonText));
    default: return FromQColor(pal.color(QPalette::Active, QPalette::Text));
    }
}
