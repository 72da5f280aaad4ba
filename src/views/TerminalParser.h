// CTerminalParser: turns what a script writes to its terminal into lines of styled text for the
// Output pane. UTF-8 is decoded across reads; SGR sequences (CSI ... m) set colours and styles;
// carriage return, backspace, tab and erase-in-line act on the current line only; every other
// escape, control and OSC/DCS string is dropped. Nothing is answered and nothing outside the
// current line moves: output can never act as a command to the window.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <cstdint>
#include <vector>

// How a stretch of output is drawn. Colours are 0xRRGGBB, or DefaultColour for the pane's own.
struct CTerminalStyle {
    static constexpr uint32_t DefaultColour = 0xFFFFFFFF;
    uint32_t nFore = DefaultColour;
    uint32_t nBack = DefaultColour;
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;
    bool bInverse = false;   // fore and back swapped when drawn
    bool operator==(const CTerminalStyle& o) const
    {
        return nFore == o.nFore && nBack == o.nBack && bBold == o.bBold && bItalic == o.bItalic
            && bUnderline == o.bUnderline && bInverse == o.bInverse;
    }
    bool operator!=(const CTerminalStyle& o) const { return !(*this == o); }
};

// A run of one style: nStart and nLength count UTF-16 units of the line's text.
struct CTerminalRun {
    int nStart = 0;
    int nLength = 0;
    CTerminalStyle style;
};

struct CTerminalLine {
    QString strText;
    std::vector<CTerminalRun> runs;   // cover the text in order, adjacent runs differ in style
};

class CTerminalParser {
public:
    // A line that grows past this many characters without a line end is broken there.
    static constexpr int MaxLineLength = 32768;

    // Takes the next bytes of output: each line completed by them is appended to done; the rest
    // stays as the current line.
    void Feed(const QByteArray& bytes, std::vector<CTerminalLine>& done);
    // The line being written (after the last line end); empty text when nothing is written yet.
    CTerminalLine CurrentLine() const;
    bool HasCurrentText() const { return !m_cells.empty(); }
    // Ends the current line when it holds text (appending it to done) and forgets every
    // half-read sequence and the style: the next output starts afresh.
    void Finish(std::vector<CTerminalLine>& done);

    // The colour of entry nIndex (0-255) of the 256-colour palette: 0-15 the usual desktop
    // terminal colours, then the 6x6x6 cube and 24 greys.
    static uint32_t PaletteColour(int nIndex);

private:
    enum class State { Text, Escape, EscapeIntermediate, Csi, String, StringEscape };
    struct Cell {
        char32_t ch;
        CTerminalStyle style;
    };

    void Take(char32_t ch, std::vector<CTerminalLine>& done);
    void Control(char32_t ch, std::vector<CTerminalLine>& done);
    void Put(char32_t ch, std::vector<CTerminalLine>& done);
    void EndLine(std::vector<CTerminalLine>& done);
    void DispatchCsi(char32_t final);
    void SelectGraphicRendition(const std::vector<int>& params);
    void EraseInLine(int nMode);
    CTerminalLine MakeLine() const;

    QStringDecoder m_decoder{QStringDecoder::Utf8};
    State m_state = State::Text;
    std::vector<Cell> m_cells;   // the current line, one cell per character
    int m_nColumn = 0;           // where the next character goes (may lie past the end)
    CTerminalStyle m_style;      // applied to the characters written next
    QString m_strParams;         // a CSI sequence's parameter and intermediate characters
    bool m_bCsiPlain = true;     // no private marker or intermediate: the sequence may be used
    int m_nStringLength = 0;     // characters of the OSC/DCS string dropped so far
};
