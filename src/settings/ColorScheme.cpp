// The Light and Dark scheme tables, the desktop's colours of automatic categories, and the
// contrast measure that keeps them readable.
#include "settings/ColorScheme.h"
#include "platform/SysColor.h"
#include "settings/Settings.h"
#include <algorithm>
#include <cmath>

namespace {
// Light: black text on white, the line numbers on silver, the syntax in the sixteen standard
// colours (green comments and commands, navy keywords, purple strings, maroon patterns).
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
const CategoryColors kLight[ccCount] = {
    {kBlack, kWhite},                           // text
    {kBlack, RGB(192, 192, 192)},               // line numbers
    {kBlack, kWhite},                           // lists
    {RGB(0, 128, 0), kWhite},                   // comment
    {RGB(0, 0, 128), kWhite},                   // keyword
    {RGB(128, 0, 128), kWhite},                 // single-quoted
    {RGB(128, 0, 128), kWhite},                 // double-quoted
    {RGB(0, 128, 0), kWhite},                   // command
    {RGB(128, 0, 0), kWhite},                   // match
    {RGB(128, 0, 0), kWhite},                   // substitute
    {RGB(128, 0, 0), kWhite},                   // translate
};
// Dark: the same hues, lightened until they read on a background near black (each at least
// kReadableContrast on backgrounds up to RGB(60, 60, 60)).
constexpr COLORREF kDarkText = RGB(220, 220, 220), kDarkBack = RGB(30, 30, 30);
const CategoryColors kDark[ccCount] = {
    {kDarkText, kDarkBack},                     // text
    {RGB(160, 160, 160), RGB(40, 40, 40)},      // line numbers
    {kDarkText, kDarkBack},                     // lists
    {RGB(106, 190, 106), kDarkBack},            // comment
    {RGB(120, 170, 255), kDarkBack},            // keyword
    {RGB(220, 150, 230), kDarkBack},            // single-quoted
    {RGB(220, 150, 230), kDarkBack},            // double-quoted
    {RGB(106, 190, 106), kDarkBack},            // command
    {RGB(245, 135, 125), kDarkBack},            // match
    {RGB(245, 135, 125), kDarkBack},            // substitute
    {RGB(245, 135, 125), kDarkBack},            // translate
};

bool IsCategory(int nCategory) { return nCategory >= 0 && nCategory < ccCount; }

// Linear light of one sRGB channel (0..255).
double Linear(unsigned c)
{
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF clr)
{
    return 0.2126 * Linear(GetRValue(clr)) + 0.7152 * Linear(GetGValue(clr)) + 0.0722 * Linear(GetBValue(clr));
}

// Black or white, whichever contrasts more with clrBack.
COLORREF BlackOrWhite(COLORREF clrBack)
{
    return ContrastRatio(kBlack, clrBack) >= ContrastRatio(kWhite, clrBack) ? kBlack : kWhite;
}
}

CategoryColors SchemeColors(int nScheme, int nCategory)
{
    if (!IsCategory(nCategory))
        return {CLR_AUTOMATIC, CLR_AUTOMATIC};
    switch (nScheme) {
    case csLight: return kLight[nCategory];
    case csDark: return kDark[nCategory];
    default: return {CLR_AUTOMATIC, CLR_AUTOMATIC};
    }
}

COLORREF DesktopBackColor(int nCategory)
{
    return SysColor(nCategory == ccLineNumbers ? COLOR_BTNFACE : COLOR_WINDOW);
}

COLORREF DesktopForeColor(int nCategory, COLORREF clrBack)
{
    COLORREF clr;
    if (nCategory == ccLineNumbers)
        clr = SysColor(COLOR_BTNTEXT);
    else if (!IsCategory(nCategory) || nCategory == ccText || nCategory == ccList)
        clr = SysColor(COLOR_WINDOWTEXT);
    else
        clr = (BlackOrWhite(clrBack) == kBlack ? kLight : kDark)[nCategory].clrFore;
    return ContrastRatio(clr, clrBack) >= kReadableContrast ? clr : BlackOrWhite(clrBack);
}

double ContrastRatio(COLORREF clrA, COLORREF clrB)
{
    const double a = Luminance(clrA), b = Luminance(clrB);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
