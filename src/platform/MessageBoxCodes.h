// The buttons and icons a message box is asked for (MB_...) and the button it answers (ID...).
// Plain numbers, so that code without widgets (the document) can ask its site for a box.
#pragma once
#include "platform/Types.h"

constexpr UINT MB_OK = 0x0000, MB_OKCANCEL = 0x0001, MB_YESNOCANCEL = 0x0003, MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010, MB_ICONQUESTION = 0x0020, MB_ICONEXCLAMATION = 0x0030,
               MB_ICONASTERISK = 0x0040, MB_ICONINFORMATION = 0x0040, MB_ICONSTOP = 0x0010;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;
