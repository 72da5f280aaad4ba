// The string table: every user-visible text by number, and the %1 / %2 formatting helpers.
// Texts are UTF-8; command and control strings have the form "prompt\ntip".
#pragma once
#include "platform/Types.h"
#include <QString>
#include <string>

bool HasString(UINT id);
QString LoadQString(UINT id);        // empty when the number has no text
std::string LoadString(UINT id);     // the same, as UTF-8 bytes

// Replace %1 (and %2) in string id with the arguments.
QString FormatString1(UINT id, const QString& a1);
QString FormatString2(UINT id, const QString& a1, const QString& a2);
// Replace %1 / %2 in any text; the other % sequences stay as they are.
QString FormatText(const QString& text, const QString& a1, const QString& a2 = QString());

// Bytes from the script or the debugger shown as text: UTF-8 when valid, else Latin-1.
QString BytesToDisplay(const std::string& bytes);
