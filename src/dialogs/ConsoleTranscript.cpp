// CConsoleTranscript: the console's bounded list of lines.
#include "dialogs/ConsoleTranscript.h"
#include <QStringList>

// Keeps the lines in a deque: AddText splits a text and passes each piece to AddLine, which drops
// the oldest line at the limit before adding.
void CConsoleTranscript::AddLine(Kind kind, const QString& text)
{
    if (int(m_lines.size()) >= kMaxLines)
        m_lines.pop_front();
    m_lines.push_back({kind, text});
}

int CConsoleTranscript::AddText(Kind kind, const QString& text)
{
    if (text.isEmpty())
        return 0;
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and an empty piece; removing the last leaves two lines.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    for (const QString& line : lines)
        AddLine(kind, line);
    // Counts the lines added, even if early ones were already dropped again.
    return int(lines.size());
}
