// CTerminalParser: the state machine over decoded characters (text, ESC, CSI, strings), the
// current line's cells, and SGR's colours.
#include "views/TerminalParser.h"
#include <algorithm>

namespace {
constexpr char32_t kEsc = 0x1B;
constexpr char32_t kCsi8 = 0x9B;   // the 8-bit forms of CSI, ST, OSC and the other strings
constexpr char32_t kSt8 = 0x9C;
constexpr int kTabStop = 8;
constexpr int kMaxParams = 256;         // characters of a CSI sequence kept; the rest is dropped
constexpr int kMaxStringLength = 4096;  // an OSC/DCS string longer than this ends by itself

bool IsStringStart8(char32_t ch) { return ch == 0x90 || ch == 0x98 || ch == 0x9D || ch == 0x9E || ch == 0x9F; }

// The first 16 colours: the palette desktop terminals commonly start with, readable on a light
// and on a dark background.
constexpr uint32_t kBaseColours[16] = {
    0x000000, 0xC01C28, 0x26A269, 0xA2734C, 0x12488B, 0xA347BA, 0x2AA1B3, 0xD0CFCC,
    0x5E5C64, 0xF66151, 0x33D17A, 0xE9AD0C, 0x2A7BDE, 0xC061CB, 0x33C7DE, 0xFFFFFF,
};

// SGR's extended colour (38/48 ; 5 ; n or 38/48 ; 2 ; r ; g ; b) starting at params[i], which
// is 38 or 48; i is left on its last parameter. False when it names no colour.
bool ExtendedColour(const std::vector<int>& params, size_t& i, uint32_t& nColour)
{
    if (i + 1 >= params.size())
        return false;
    if (params[i + 1] == 5 && i + 2 < params.size()) {
        i += 2;
        if (params[i] < 0 || params[i] > 255)
            return false;
        nColour = CTerminalParser::PaletteColour(params[i]);
        return true;
    }
    if (params[i + 1] == 2 && i + 4 < params.size()) {
        const int r = params[i + 2], g = params[i + 3], b = params[i + 4];
        i += 4;
        if (std::min({r, g, b}) < 0 || std::max({r, g, b}) > 255)
            return false;
        nColour = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        return true;
    }
    i = params.size();   // an unknown form: what follows cannot be read reliably
    return false;
}
}

uint32_t CTerminalParser::PaletteColour(int nIndex)
{
    if (nIndex < 16)
        return kBaseColours[std::max(nIndex, 0)];
    if (nIndex < 232) {
        const int n = nIndex - 16;
        auto level = [](int v) { return uint32_t(v == 0 ? 0 : 55 + 40 * v); };
        return level(n / 36) << 16 | level(n / 6 % 6) << 8 | level(n % 6);
    }
    const uint32_t grey = uint32_t(8 + 10 * (std::min(nIndex, 255) - 232));
    return grey << 16 | grey << 8 | grey;
}

void CTerminalParser::Feed(const QByteArray& bytes, std::vector<CTerminalLine>& done)
{
    const QString text = m_decoder.decode(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ch = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        Take(ch, done);
    }
}

void CTerminalParser::Take(char32_t ch, std::vector<CTerminalLine>& done)
{
    // CAN and SUB cancel any sequence; ESC starts a new one wherever it comes.
    if (ch == 0x18 || ch == 0x1A) {
        m_state = State::Text;
        return;
    }
    switch (m_state) {
    case State::Text:
        if (ch == kEsc) {
            m_state = State::Escape;
        } else if (ch == kCsi8) {
            m_strParams.clear();
            m_bCsiPlain = true;
            m_state = State::Csi;
        } else if (IsStringStart8(ch)) {
            m_nStringLength = 0;
            m_state = State::String;
        } else if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) {
            Control(ch, done);
        } else {
            Put(ch, done);
        }
        return;
    case State::Escape:
        if (ch == u'[') {
            m_strParams.clear();
            m_bCsiPlain = true;
            m_state = State::Csi;
        } else if (ch == u']' || ch == u'P' || ch == u'X' || ch == u'^' || ch == u'_') {
            m_nStringLength = 0;
            m_state = State::String;
        } else if (ch >= 0x20 && ch <= 0x2F) {
            m_state = State::EscapeIntermediate;
        } else if (ch == kEsc) {
            m_state = State::Escape;
        } else if (ch < 0x20) {
            Control(ch, done);   // a control inside a sequence still acts
        } else {
            m_state = State::Text;   // ESC 7, ESC c, ESC \ ...: dropped
        }
        return;
    case State::EscapeIntermediate:
        if (ch == kEsc)
            m_state = State::Escape;
        else if (ch < 0x20)
            Control(ch, done);
        else if (ch >= 0x30)
            m_state = State::Text;   // the final character of a charset or similar selection
        return;
    case State::Csi:
        if (ch >= 0x40 && ch <= 0x7E) {
            m_state = State::Text;
            DispatchCsi(ch);
        } else if (ch >= 0x20 && ch <= 0x3F) {
            // Private markers (< = > ?) and intermediates make a sequence this pane never uses.
            if ((ch >= 0x3C && ch <= 0x3F) || ch <= 0x2F)
                m_bCsiPlain = false;
            if (m_strParams.size() < kMaxParams)
                m_strParams += QChar(char16_t(ch));
            else
                m_bCsiPlain = false;
        } else if (ch == kEsc) {
            m_state = State::Escape;
        } else if (ch < 0x20) {
            Control(ch, done);
        } else {
            m_state = State::Text;   // not part of any CSI sequence: the sequence is dropped
        }
        return;
    case State::String:
        if (ch == 0x07 || ch == kSt8)
            m_state = State::Text;
        else if (ch == kEsc)
            m_state = State::StringEscape;
        else if (++m_nStringLength > kMaxStringLength)
            m_state = State::Text;
        return;
    case State::StringEscape:
        // ESC \ ends the string; ESC and anything else ends it too and starts a new sequence.
        m_state = State::Escape;
        if (ch != u'\\')
            Take(ch, done);
        else
            m_state = State::Text;
        return;
    }
}

void CTerminalParser::Control(char32_t ch, std::vector<CTerminalLine>& done)
{
    switch (ch) {
    case u'\n':
    case 0x0B:   // vertical tab and form feed move down a line like a line feed
    case 0x0C:
        EndLine(done);
        break;
    case u'\r':
        m_nColumn = 0;
        break;
    case u'\b':
        m_nColumn = std::max(0, m_nColumn - 1);
        break;
    case u'\t':
        m_nColumn = std::min((m_nColumn / kTabStop + 1) * kTabStop, MaxLineLength - 1);
        break;
    default:
        break;   // the bell and the other controls show nothing
    }
}

void CTerminalParser::Put(char32_t ch, std::vector<CTerminalLine>& done)
{
    if (m_nColumn >= MaxLineLength)
        EndLine(done);
    const Cell cell{ch, m_style};
    if (size_t(m_nColumn) < m_cells.size()) {
        m_cells[size_t(m_nColumn)] = cell;
    } else {
        m_cells.resize(size_t(m_nColumn), Cell{u' ', CTerminalStyle()});
        m_cells.push_back(cell);
    }
    ++m_nColumn;
}

void CTerminalParser::EndLine(std::vector<CTerminalLine>& done)
{
    done.push_back(MakeLine());
    m_cells.clear();
    m_nColumn = 0;
}

void CTerminalParser::DispatchCsi(char32_t final)
{
    if (!m_bCsiPlain)
        return;
    // Parameters are decimal numbers between ';'. Sub-parameters (38:2:r:g:b) are read as
    // parameters; an empty one counts as 0.
    std::vector<int> params;
    if (!m_strParams.isEmpty()) {
        int n = 0;
        for (QChar c : m_strParams) {
            if (c == u';' || c == u':') {
                params.push_back(n);
                n = 0;
            } else if (c.isDigit()) {
                n = std::min(n * 10 + c.digitValue(), 65535);
            }
        }
        params.push_back(n);
    }
    if (final == u'm')
        SelectGraphicRendition(params);
    else if (final == u'K')
        EraseInLine(params.empty() ? 0 : params[0]);
}

void CTerminalParser::SelectGraphicRendition(const std::vector<int>& params)
{
    if (params.empty()) {
        m_style = CTerminalStyle();
        return;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const int p = params[i];
        if (p == 0) {
            m_style = CTerminalStyle();
        } else if (p == 1) {
            m_style.bBold = true;
        } else if (p == 3) {
            m_style.bItalic = true;
        } else if (p == 4) {
            m_style.bUnderline = true;
        } else if (p == 7) {
            m_style.bInverse = true;
        } else if (p == 21 || p == 22) {
            m_style.bBold = false;
        } else if (p == 23) {
            m_style.bItalic = false;
        } else if (p == 24) {
            m_style.bUnderline = false;
        } else if (p == 27) {
            m_style.bInverse = false;
        } else if (p >= 30 && p <= 37) {
            m_style.nFore = PaletteColour(p - 30);
        } else if (p >= 90 && p <= 97) {
            m_style.nFore = PaletteColour(p - 90 + 8);
        } else if (p >= 40 && p <= 47) {
            m_style.nBack = PaletteColour(p - 40);
        } else if (p >= 100 && p <= 107) {
            m_style.nBack = PaletteColour(p - 100 + 8);
        } else if (p == 39) {
            m_style.nFore = CTerminalStyle::DefaultColour;
        } else if (p == 49) {
            m_style.nBack = CTerminalStyle::DefaultColour;
        } else if (p == 38 || p == 48) {
            uint32_t nColour = 0;
            if (ExtendedColour(params, i, nColour))
                (p == 38 ? m_style.nFore : m_style.nBack) = nColour;
        }
    }
}

void CTerminalParser::EraseInLine(int nMode)
{
    const size_t nColumn = size_t(m_nColumn);
    if (nMode == 0) {
        if (nColumn < m_cells.size())
            m_cells.resize(nColumn);
    } else if (nMode == 1) {
        for (size_t i = 0; i <= nColumn && i < m_cells.size(); ++i)
            m_cells[i] = Cell{u' ', CTerminalStyle()};
    } else if (nMode == 2) {
        m_cells.clear();
    }
}

CTerminalLine CTerminalParser::MakeLine() const
{
    CTerminalLine line;
    for (const Cell& cell : m_cells) {
        const int nStart = int(line.strText.size());
        if (QChar::requiresSurrogates(cell.ch)) {
            line.strText += QChar(QChar::highSurrogate(cell.ch));
            line.strText += QChar(QChar::lowSurrogate(cell.ch));
        } else {
            line.strText += QChar(char16_t(cell.ch));
        }
        const int nLength = int(line.strText.size()) - nStart;
        if (!line.runs.empty() && line.runs.back().style == cell.style)
            line.runs.back().nLength += nLength;
        else
            line.runs.push_back(CTerminalRun{nStart, nLength, cell.style});
    }
    return line;
}

CTerminalLine CTerminalParser::CurrentLine() const { return MakeLine(); }

void CTerminalParser::Finish(std::vector<CTerminalLine>& done)
{
    if (!m_cells.empty())
        EndLine(done);
    m_cells.clear();
    m_nColumn = 0;
    m_state = State::Text;
    m_style = CTerminalStyle();
    m_strParams.clear();
    m_decoder.resetState();
}
