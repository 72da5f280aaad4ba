// The Output pane's terminal parser: which text a terminal's output leaves in the lines (line
// ends, carriage return, backspace, tab, erase, every kind of escape sequence dropped, UTF-8
// across reads, bounds), and the styles SGR gives the runs.
#include "TestSupport.h"
#include "views/TerminalParser.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
// Feeds byte chunks to a terminal parser and compares the completed lines, the text still
// unfinished and the style runs with expected values. Most checks go through Parse, which hides
// the parser and returns a snapshot: plain strings for comparing text, and the raw lines for
// StyleAt to look up the style at a column. The last test drives a parser directly, because it
// needs Finish between two feeds. The tables hold one case per row, and the row's name is printed
// with a failure.
struct Parsed {
    QStringList lines;   // completed lines
    QString strCurrent;
    std::vector<CTerminalLine> raw;
};

// Each call starts with a new parser, so no style or half-read sequence passes from one case to
// the next, while the chunks of one call share its state. Finish is not called, so text without a
// line end stays in strCurrent.
Parsed Parse(const std::vector<QByteArray>& chunks)
{
    CTerminalParser parser;
    Parsed p;
    for (const QByteArray& chunk : chunks)
        parser.Feed(chunk, p.raw);
    for (const CTerminalLine& line : p.raw)
        p.lines << line.strText;
    p.strCurrent = parser.CurrentLine().strText;
    return p;
}

// The style of the character at nPos of a line.
CTerminalStyle StyleAt(const CTerminalLine& line, int nPos)
{
    // A run covers nStart up to, but not including, nStart + nLength.
    for (const CTerminalRun& run : line.runs)
        if (nPos >= run.nStart && nPos < run.nStart + run.nLength)
            return run.style;
    // This records a failure without ending the test, so a style must still be returned; the
    // caller's comparisons then run against the default one.
    ADD_FAILURE() << "no run covers " << nPos;
    return CTerminalStyle();
}
}

TEST(TerminalParser, TextLeftByTheOutput)
{
    // Erasing keeps the cursor column: after abc and 2K, d lands in column 3 behind three blanks.
    // A line feed inside a sequence completes the line but leaves the sequence pending, so the
    // following 1m is consumed and only b shows. Literals are split after some hex escapes because
    // an escape takes every hex digit that follows: \x9b31 would be read as one number.
    const struct {
        const char* name;
        // Each element is one read, so a boundary may fall inside a sequence or a UTF-8 character.
        std::vector<QByteArray> chunks;
        QStringList lines;
        QString current;
    } cases[] = {
        {"line feeds", {"a\nb\n"}, {"a", "b"}, ""},
        {"the terminal's CR LF", {"a\r\nb\r\n"}, {"a", "b"}, ""},
        {"an unfinished line stays current", {"one\ntwo"}, {"one"}, "two"},
        {"carriage return overwrites", {"12345\rab\n"}, {"ab345"}, ""},
        {"progress line erased to its end", {"working 10%\rdone\x1b[K\n"}, {"done"}, ""},
        {"erase the whole line", {"abc\x1b[2Kd\n"}, {"   d"}, ""},
        {"erase to the start", {"abcd\x1b[1Ke\n"}, {"    e"}, ""},
        {"backspace", {"ab\bc\n"}, {"ac"}, ""},
        {"backspace at the start stays there", {"\b\bx\n"}, {"x"}, ""},
        {"tab to the next stop", {"a\tb\n"}, {"a       b"}, ""},
        {"colours leave only text", {"\x1b[31mred\x1b[0m \x1b[1;4;38;5;200mx\x1b[m\n"}, {"red x"}, ""},
        {"cursor and screen commands dropped", {"\x1b[2J\x1b[Habc\x1b[5A\x1b[10;20H\x1b[3C\n"}, {"abc"}, ""},
        {"queries are dropped, never answered", {"\x1b[6n\x1b[c\x1b[>0cq\n"}, {"q"}, ""},
        {"private modes dropped", {"\x1b[?25lx\x1b[?1049h\x1b[?25h\n"}, {"x"}, ""},
        {"OSC title ended by BEL", {"\x1b]0;title\x07x\n"}, {"x"}, ""},
        {"OSC ended by ST", {"\x1b]8;;http://a\x1b\\link\x1b]8;;\x1b\\\n"}, {"link"}, ""},
        {"DCS string dropped", {"\x1bPq#0;2;0;0;0\x1b\\z\n"}, {"z"}, ""},
        {"charset selection dropped", {"\x1b(B\x1b)0k\n"}, {"k"}, ""},
        {"two-character escapes dropped", {"\x1b" "7a\x1b" "8\x1b" "c\x1bM\n"}, {"a"}, ""},
        {"bell and other controls show nothing", {"a\x07" "b\x01\x7f" "c\n"}, {"abc"}, ""},
        {"CAN cancels a sequence", {"\x1b[31\x18x\n"}, {"x"}, ""},
        {"a sequence split across reads", {"\x1b", "[", "1", "mB\n"}, {"B"}, ""},
        {"8-bit CSI", {"\xc2\x9b" "31mR\n"}, {"R"}, ""},
        {"UTF-8 split across reads", {"\xc3", "\xa9t\xc3\xa9\n"}, {QString::fromUtf8("\xc3\xa9t\xc3\xa9")}, ""},
        {"a character outside the BMP split", {"\xf0\x9f", "\x98\x80!\n"}, {QString::fromUtf8("\xf0\x9f\x98\x80!")}, ""},
        {"invalid UTF-8 shows the replacement", {"\xff" "a\n"}, {QString(QChar::ReplacementCharacter) + "a"}, ""},
        {"line feed inside a sequence still ends the line", {"a\x1b[3\n1mb\n"}, {"a", "b"}, ""},
    };
    for (const auto& c : cases) {
        const Parsed p = Parse(c.chunks);
        EXPECT_EQ(p.lines, c.lines) << c.name;
        EXPECT_EQ(p.strCurrent, c.current) << c.name;
    }
}

TEST(TerminalParser, OverlongOutputIsBounded)
{
    // A line without a line end is broken at the bound, not kept growing.
    const int n = CTerminalParser::MaxLineLength;
    const Parsed longLine = Parse({QByteArray(n + 10, 'x') + "\n"});
    // Stops the test here on a wrong count, since both lines are indexed below.
    ASSERT_EQ(longLine.lines.size(), 2);
    EXPECT_EQ(longLine.lines[0].size(), n);
    EXPECT_EQ(longLine.lines[1], QString(10, u'x'));
    // An OSC string that never ends swallows a bounded amount, then output shows again.
    const Parsed osc = Parse({"\x1b]0;" + QByteArray(100000, 'y') + "V\n"});
    ASSERT_FALSE(osc.lines.isEmpty());
    EXPECT_TRUE(osc.lines.last().endsWith("V"));
    // The lines are joined because the text that shows again may itself be broken at the line
    // bound. The payload and V make 100001 characters, so a total above 90000 means that at most
    // 10000 were swallowed, and one below 100000 that some were.
    EXPECT_GT(osc.lines.join(QString()).size(), 90000);
    EXPECT_LT(osc.lines.join(QString()).size(), 100000);
    // Parameters beyond the bound make the sequence unusable: the text stays plain.
    const Parsed params = Parse({"\x1b[" + QByteArray(1000, '1') + ";31mP\n"});
    ASSERT_EQ(params.lines, QStringList{"P"});
    // The trailing 31 alone would give red, so the default style shows that the whole sequence was
    // discarded, not just its long parameter.
    EXPECT_EQ(StyleAt(params.raw[0], 0), CTerminalStyle());
}

TEST(TerminalParser, StylesOfTheRuns)
{
    const uint32_t kDefault = CTerminalStyle::DefaultColour;
    // Colours are 0xRRGGBB: 10;20;30 gives 0x0A141E. The out-of-range 300 is consumed along with
    // its 38;5, and the 1 after it still sets bold.
    const struct {
        const char* name;
        QByteArray bytes;     // one line: the character at nPos is checked
        int nPos;
        uint32_t nFore, nBack;
        bool bBold, bItalic, bUnderline, bInverse;
    } cases[] = {
        {"plain", "ab\n", 1, kDefault, kDefault, false, false, false, false},
        {"red", "\x1b[31mr\n", 0, CTerminalParser::PaletteColour(1), kDefault, false, false, false, false},
        {"reset by 0", "\x1b[31;1mr\x1b[0mp\n", 1, kDefault, kDefault, false, false, false, false},
        {"reset by an empty SGR", "\x1b[4mr\x1b[mp\n", 1, kDefault, kDefault, false, false, false, false},
        {"bright fore, back", "\x1b[92;104mg\n", 0, CTerminalParser::PaletteColour(10),
         CTerminalParser::PaletteColour(12), false, false, false, false},
        {"256 colours", "\x1b[38;5;196;48;5;21mx\n", 0, 0xFF0000, 0x0000FF, false, false, false, false},
        {"true colour", "\x1b[38;2;10;20;30mx\n", 0, 0x0A141E, kDefault, false, false, false, false},
        {"true colour with colons", "\x1b[48:2:1:2:3mx\n", 0, kDefault, 0x010203, false, false, false, false},
        {"default colours again", "\x1b[33;43mx\x1b[39;49my\n", 1, kDefault, kDefault, false, false, false, false},
        {"bold italic underline inverse", "\x1b[1;3;4;7mx\n", 0, kDefault, kDefault, true, true, true, true},
        {"each turned off", "\x1b[1;3;4;7mx\x1b[22;23;24;27my\n", 1, kDefault, kDefault, false, false, false, false},
        {"a colour out of range is ignored", "\x1b[38;5;300;1mx\n", 0, kDefault, kDefault, true, false, false, false},
        {"overwriting takes the new style", "\x1b[31mAB\x1b[0m\rx\n", 0, kDefault, kDefault, false, false, false, false},
        {"the rest keeps the old one", "\x1b[31mAB\x1b[0m\rx\n", 1, CTerminalParser::PaletteColour(1), kDefault, false, false, false, false},
    };
    for (const auto& c : cases) {
        const Parsed p = Parse({c.bytes});
        // Guards raw[0]; a failure ends the test, so later rows are not tried.
        ASSERT_EQ(p.raw.size(), 1u) << c.name;
        const CTerminalStyle s = StyleAt(p.raw[0], c.nPos);
        EXPECT_EQ(s.nFore, c.nFore) << c.name;
        EXPECT_EQ(s.nBack, c.nBack) << c.name;
        EXPECT_EQ(s.bBold, c.bBold) << c.name;
        EXPECT_EQ(s.bItalic, c.bItalic) << c.name;
        EXPECT_EQ(s.bUnderline, c.bUnderline) << c.name;
        EXPECT_EQ(s.bInverse, c.bInverse) << c.name;
    }
    // Runs cover the line in order and merge equal neighbours.
    const Parsed p = Parse({"a\x1b[31mbc\x1b[31md\x1b[0me\n"});
    // The runs are a, bcd and e: the second 31 changes nothing, so d joins bc.
    ASSERT_EQ(p.raw[0].runs.size(), 3u);
    EXPECT_EQ(p.raw[0].runs[1].nStart, 1);
    EXPECT_EQ(p.raw[0].runs[1].nLength, 3);
    // The style goes on to the next line, as in a terminal.
    const Parsed next = Parse({"\x1b[32ma\nb\n"});
    EXPECT_EQ(StyleAt(next.raw[1], 0).nFore, CTerminalParser::PaletteColour(2));
}

TEST(TerminalParser, PaletteAndFinish)
{
    EXPECT_EQ(CTerminalParser::PaletteColour(16), 0x000000u);
    EXPECT_EQ(CTerminalParser::PaletteColour(231), 0xFFFFFFu);
    // Index 67 is red 1, green 2, blue 3 in the 6x6x6 cube that starts at 16; these levels are
    // 0x5F, 0x87 and 0xAF.
    EXPECT_EQ(CTerminalParser::PaletteColour(16 + 36 * 1 + 6 * 2 + 3), 0x5F87AFu);
    // The grey ramp starts at 8 and rises by 10: index 255 is 8 + 23 * 10 = 238, or 0xEE.
    EXPECT_EQ(CTerminalParser::PaletteColour(232), 0x080808u);
    EXPECT_EQ(CTerminalParser::PaletteColour(255), 0xEEEEEEu);
    // Finish ends the unfinished line and a half-read sequence: the next output starts plain.
    CTerminalParser parser;
    // Feed and Finish append to this vector, so its size counts the lines of both steps.
    std::vector<CTerminalLine> done;
    parser.Feed("\x1b[31mtail\x1b[1", done);
    parser.Finish(done);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].strText, "tail");
    parser.Feed("mx\n", done);
    ASSERT_EQ(done.size(), 2u);
    // Had the half-read sequence survived Finish, the m would have completed it and only x would
    // show.
    EXPECT_EQ(done[1].strText, "mx");
    // Neither the red set before Finish nor the bold begun there carries over.
    EXPECT_EQ(StyleAt(done[1], 0), CTerminalStyle());
    EXPECT_FALSE(parser.HasCurrentText());
}
