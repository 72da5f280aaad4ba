// IColorPicker: what a colour picker offers to code that fills it without knowing the widget
// (the settings store fills the colours page's pickers from its palette). Plain interface: no
// Qt widgets here, so libraries below the widget layer can take it.
#pragma once
#include "platform/Types.h"

class IColorPicker {
public:
    virtual ~IColorPicker() = default;
    virtual void ResetContent() = 0;                  // remove every entry
    virtual void SetAutomaticColor(COLORREF clr) = 0; // the colour the automatic entry shows
    // An entry named by string nIDString with value clr (CLR_AUTOMATIC for the automatic
    // entry); -1 and nothing added when the string does not load, else the entry's index.
    virtual int AddColor(COLORREF clr, UINT nIDString) = 0;
};
