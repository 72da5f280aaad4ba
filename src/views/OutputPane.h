// COutputPane: the dockable Output pane of a run the window started: what the script writes to
// its terminal, in order and in its colours (CTerminalParser), with a bounded scrollback, a find
// field (Ctrl+F, F3) and a line to type the script's input into (Enter sends the line, the End
// of input button or Ctrl+D the terminal's end-of-file). Knows nothing of the terminal itself:
// the input goes to whoever set m_fnInput and m_fnEndOfInput.
#pragma once
#include "platform/Types.h"
#include "views/TerminalParser.h"
#include <QDockWidget>
#include <functional>

class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QTextCharFormat;
class QTextCursor;
class QToolButton;

class COutputPane : public QDockWidget {
public:
    static constexpr int ScrollbackLines = 100000;   // older lines are dropped

    COutputPane();
    // Makes the pane a child of the frame with its caption, object name (for the saved layout)
    // and bar identifier (nBarId, also its show/hide command).
    bool Create(QMainWindow* pFrame, UINT nBarId);
    UINT GetBarId() const { return m_nBarId; }

    // The script's output, as read from its terminal.
    void AppendOutput(const QByteArray& bytes);
    // A line of the window's own (a run started or ended), set apart from the output; a line
    // the script left unfinished ends first.
    void AppendNote(const QString& strText);
    // Whether there is a script to take input: the input line and its button follow.
    void SetInputEnabled(bool bOn);
    bool IsInputEnabled() const;

    // Shows the find field with the focus in it.
    void ShowFind();
    // Selects the next (or previous) occurrence of strText, ignoring case, from the selection,
    // wrapping around the ends; false (and a beep) when there is none.
    bool FindText(const QString& strText, bool bForward);

    // The text shown, lines joined with '\n' (the line being written last), and their number.
    QString GetText() const;
    int GetLineCount() const;
    QPlainTextEdit* GetTextView() const { return m_pText; }
    QLineEdit* GetInputLine() const { return m_pInput; }
    QLineEdit* GetFindLine() const { return m_pFind; }
    QToolButton* GetEndOfInputButton() const { return m_pEndOfInput; }

    // Called with the bytes of a line typed into the input line, its '\n' included.
    std::function<void(const QByteArray&)> m_fnInput;
    // Called for the End of input button and Ctrl+D.
    std::function<void()> m_fnEndOfInput;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* pWatched, QEvent* e) override;

private:
    // The completed lines (then the note, in its format, when given) take the place of the line
    // being written, and the parser's current line becomes the last block. The view stays at
    // the end when it was there.
    void ShowLines(const std::vector<CTerminalLine>& done, const CTerminalLine* pNote = nullptr,
                   const QTextCharFormat* pNoteFormat = nullptr);
    // Replaces the text of the document's last block with line (in pFormat, else its runs).
    void WriteLastBlock(QTextCursor& cursor, const CTerminalLine& line, const QTextCharFormat* pFormat);
    QTextCharFormat FormatOf(const CTerminalStyle& style) const;
    void ApplyFont();
    void SendInput();
    void SendEndOfInput();

    UINT m_nBarId = 0;
    CTerminalParser m_parser;
    QPlainTextEdit* m_pText;       // children of the pane's widget
    QWidget* m_pFindRow;
    QLineEdit* m_pFind;
    QLineEdit* m_pInput;
    QToolButton* m_pEndOfInput;
};
