// Message boxes by string number, and the beep. Tests replace the box with a hook that answers.
#pragma once
#include "platform/Types.h"
#include <QString>
#include <functional>

constexpr UINT MB_OK = 0x0000, MB_OKCANCEL = 0x0001, MB_YESNOCANCEL = 0x0003, MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010, MB_ICONQUESTION = 0x0020, MB_ICONEXCLAMATION = 0x0030,
               MB_ICONASTERISK = 0x0040, MB_ICONINFORMATION = 0x0040, MB_ICONSTOP = 0x0010;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

// Shows text with the buttons and icon of nType; returns the button pressed (IDOK, IDYES, ...).
int AfxMessageBox(const QString& text, UINT nType = MB_OK, UINT nHelpId = 0);
// The same with string nIDPrompt as the text and, by default, as help context.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nHelpId = UINT(-1));
void MessageBeep(UINT nType);

// Tests: every message box goes to the hook instead (text, type, help id) -> answer. Null restores.
using MessageBoxHook = std::function<int(const QString&, UINT, UINT)>;
void SetMessageBoxHook(MessageBoxHook hook);
// Tests: every beep is reported to the hook. Null restores the real beep.
void SetBeepHook(std::function<void(UINT)> hook);
