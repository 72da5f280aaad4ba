// Colour schemes of the colour categories (Light and Dark: fixed colours; Follow the desktop:
// every category automatic) and what an automatic colour shows: the desktop palette's colour for
// the category, kept readable against the background it is drawn on. No widgets, no profile.
#pragma once
#include "platform/Types.h"

// The schemes, in the order of the colours page (stored in the profile by number: change both
// sides).
enum ColorSchemeId : int { csFollowDesktop = 0, csLight, csDark, csCount };

// The least contrast ratio (as ContrastRatio measures it) that text is drawn with.
constexpr double kReadableContrast = 4.5;

struct CategoryColors {
    COLORREF clrFore;   // CLR_AUTOMATIC = automatic
    COLORREF clrBack;
};

// The colours scheme nScheme gives category nCategory: both automatic for Follow the desktop (and
// for a scheme or category out of range), fixed colours for Light and Dark.
CategoryColors SchemeColors(int nScheme, int nCategory);

// What an automatic background shows: the palette's base colour (its button face for the line
// numbers).
COLORREF DesktopBackColor(int nCategory);
// What an automatic foreground shows on clrBack: the palette's text colour (button text for the
// line numbers), or for a syntax category its colour of the Light or the Dark scheme, whichever
// is made for a background as dark as clrBack. When that is not readable on clrBack (an odd
// palette, a background chosen by hand), black or white, whichever contrasts more.
COLORREF DesktopForeColor(int nCategory, COLORREF clrBack);

// The contrast ratio of two colours by their relative luminance, as the web's accessibility
// guidelines define it: 1 for equal luminance up to 21 for black on white.
double ContrastRatio(COLORREF clrA, COLORREF clrB);
