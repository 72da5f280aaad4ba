// Basic types and constants every layer shares: colour values (0x00BBGGRR), status codes and a
// rectangle with exclusive right and bottom edges. Plain values only; no Qt widgets here.
#pragma once
#include <cstdint>

using UINT = unsigned int;
using COLORREF = uint32_t;   // 0x00BBGGRR, as stored in the profile
using HRESULT = int32_t;

constexpr COLORREF CLR_AUTOMATIC = 0xFFFFFFFFu;   // -1: "use the system default"

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr unsigned GetRValue(COLORREF c) { return c & 0xFF; }
constexpr unsigned GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr unsigned GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// A rectangle in pixels: right and bottom are exclusive. Convert with ToQRect / FromQRect.
struct RECT {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const RECT& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const RECT& o) const { return !(*this == o); }
};
