// FindInScript: the line-granular search of the script pane. It looks for the next line, in the
// chosen direction and wrapping around, that contains a literal text, and makes it current.
// Works on whatever pane supplies a CFindScope; it owns nothing and keeps no state.
#pragma once
#include <functional>
#include <string>

class QWidget;

// What a search needs of the script pane.
struct CFindScope {
    int nLineCount = 0;
    int nCurLine = 0;                                 // 0-based, within 0..nLineCount-1
    std::function<std::string(int)> fnLineText;       // the bytes of line i (0-based)
    std::function<void(int)> fnSetCurrentLine;        // moves the pane's current line
};

// The search without any user feedback: the first line after the current one (before it when
// searching up), wrapping around, that contains text; the current line itself is never
// searched. -1 when there is none (also for an empty text or a script of at most one line).
// bWrapped tells whether the search passed the end (the start, going up) of the script.
int FindScriptLine(const CFindScope& scope, const std::string& strText, bool bMatchCase,
                   bool bWholeWord, bool bDown, bool& bWrapped);

// The search as the user sees it: an empty text beeps (exclamation) and does nothing; a line
// found becomes current, with an asterisk beep when the search wrapped; nothing found shows
// message 50072 naming the text and leaves the current line where it was.
// True when a line was found.
bool FindInScript(const CFindScope& scope, const std::string& strText, bool bMatchCase,
                  bool bWholeWord, bool bDown);

// Find next (bDown true) and Find previous: the remembered search of the settings store in the
// given direction (the remembered direction is left unchanged). Without a remembered text the
// Find command (WM_COMMAND, ID_EDIT_FIND) is posted to pTarget instead, so that the find dialog
// opens: the view, or a window that routes commands to it.
void FindAgain(QWidget* pTarget, const CFindScope& scope, bool bDown);
