// Message boxes by string number, and the beep. Tests replace the box with a hook that answers.
#pragma once
#include "platform/MessageBoxCodes.h"
#include <QString>
#include <functional>

// Shows text with the buttons and icon of nType; returns the button pressed (IDOK, IDYES, ...).
int AfxMessageBox(const QString& text, UINT nType = MB_OK, UINT nHelpId = 0);
// The same with string nIDPrompt as the text and, by default, as help context.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nHelpId = UINT(-1));
// A message with a longer text below it (a program's output) in a scrolled, read-only field
// whose text can be selected and copied, and an OK button; returns IDOK. The hook gets text, a
// blank line and strDetail as its text.
int AfxMessageBoxWithDetail(const QString& text, const QString& strDetail, UINT nType = MB_OK, UINT nHelpId = 0);
void MessageBeep(UINT nType);

// Tests: every message box goes to the hook instead (text, type, help id) -> answer. Null restores.
using MessageBoxHook = std::function<int(const QString&, UINT, UINT)>;
void SetMessageBoxHook(MessageBoxHook hook);
// Tests: every beep is reported to the hook. Null restores the real beep.
void SetBeepHook(std::function<void(UINT)> hook);
