// CConsoleTranscript: what happened in the console, in order: each statement as it was run, the
// output it caught and the value of an expression, as lines of a kind. At most kMaxLines lines,
// the oldest dropped first. Owned by the document's commands, so it outlives each console dialog.
#pragma once
#include <QString>
#include <deque>

class CConsoleTranscript {
public:
    static constexpr int kMaxLines = 10000;
    enum Kind { ctCommand, ctOutput, ctValue };
    struct Line {
        Kind kind;
        QString text;   // without its newline
    };

    // Adds one line (which may be empty).
    void AddLine(Kind kind, const QString& text);
    // Adds text split at its newlines; a final newline ends the last line and starts no empty
    // one, and an empty text adds nothing. Returns the number of lines added.
    int AddText(Kind kind, const QString& text);
    void Clear() { m_lines.clear(); }
    const std::deque<Line>& GetLines() const { return m_lines; }

private:
    std::deque<Line> m_lines;
};
