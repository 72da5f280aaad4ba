// The search loop, the whole-word test and the feedback of find in the script pane.
#include "dialogs/FindInScript.h"
#include "platform/Events.h"
#include "ui/MessageBox.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "text/RegExp.h"
#include "text/RegExpOps.h"
#include "settings/Settings.h"
#include <QCoreApplication>
#include <QWidget>

namespace {
bool IsWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The match (s, l) of line is bounded on both sides by non-word characters; the line's ends
// count as spaces.
bool IsWholeWord(const std::string& strLine, int s, int l)
{
    const char before = s > 0 ? strLine[size_t(s - 1)] : ' ';
    const char after = size_t(s + l) < strLine.size() ? strLine[size_t(s + l)] : ' ';
    return !IsWordChar(before) && !IsWordChar(after);
}

// Whether line holds a match of re that qualifies.
bool LineMatches(const std::string& strLine, const CRegExp& re, bool bWholeWord)
{
    int col = 0;
    for (;;) {
        const CMatchResult m = RegFindFrom(strLine, re, col);
        if (m.GetCount() == 0)
            return false;
        const MatchSpan span = m.GetAt(0);
        if (!bWholeWord || IsWholeWord(strLine, span.m_nStart, span.m_nLength))
            return true;
        col = span.m_nStart + 1;
    }
}
}

int FindScriptLine(const CFindScope& scope, const std::string& strText, bool bMatchCase,
                   bool bWholeWord, bool bDown, bool& bWrapped)
{
    bWrapped = false;
    const int n = scope.nLineCount;
    if (strText.empty() || n <= 1 || !scope.fnLineText)
        return -1;
    const CRegExp re(QuoteRegExp(strText), bMatchCase ? 0 : RXO_IGNORECASE);
    // The pane keeps its current line within the script; clamping here only guarantees that
    // the loop below reaches the start line again.
    const int start = scope.nCurLine < 0 ? 0 : (scope.nCurLine >= n ? n - 1 : scope.nCurLine);
    const int step = bDown ? 1 : -1;
    for (int line = start + step;; line += step) {
        if (line < 0)
            line = n - 1;
        else if (line >= n)
            line = 0;
        if (line == start)
            return -1;
        if (LineMatches(scope.fnLineText(line), re, bWholeWord)) {
            bWrapped = bDown ? line < start : line > start;
            return line;
        }
    }
}

bool FindInScript(const CFindScope& scope, const std::string& strText, bool bMatchCase,
                  bool bWholeWord, bool bDown)
{
    if (strText.empty()) {
        MessageBeep(MB_ICONEXCLAMATION);
        return false;
    }
    bool bWrapped = false;
    const int line = FindScriptLine(scope, strText, bMatchCase, bWholeWord, bDown, bWrapped);
    if (line < 0) {
        AfxMessageBox(FormatString1(50072, BytesToDisplay(strText)), MB_ICONEXCLAMATION, 50072);
        return false;
    }
    if (bWrapped)
        MessageBeep(MB_ICONASTERISK);
    if (scope.fnSetCurrentLine)
        scope.fnSetCurrentLine(line);
    return true;
}

void FindAgain(QWidget* pTarget, const CFindScope& scope, bool bDown)
{
    const CSettings* pSettings = GetAppSettings();
    if (!pSettings)
        return;
    if (pSettings->GetFindText().empty()) {
        if (pTarget)
            QCoreApplication::postEvent(pTarget, new CCommandEvent(ID_EDIT_FIND));
        return;
    }
    FindInScript(scope, pSettings->GetFindText(), pSettings->GetFindMatchCase(),
                 pSettings->GetFindWholeWord(), bDown);
}
