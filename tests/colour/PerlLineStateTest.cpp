// Tests of the state the colourer carries between lines: the scan of an open construct's body
// over several lines (escapes, nested brackets, the second part of s and tr, comments between
// the parts) and the here-document terminator test.
#include "colour/PerlLineState.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

OpenQuote Quote(ColorCategory category, char chOpen, char chClose, int nPartsLeft = 0, bool bModifiers = false)
{
    OpenQuote q;
    q.category = category;
    q.chOpen = chOpen;
    q.chClose = chClose;
    q.nPartsLeft = nPartsLeft;
    q.bModifiers = bModifiers;
    return q;
}

// Feeds the lines one after another, each from byte 0, and records where the construct ended
// on each line: the end offset, or -1 while it stays open to the line's end.
std::vector<int> Ends(OpenQuote q, const std::vector<std::string>& lines, OpenQuote* pLeft = nullptr)
{
    std::vector<int> ends;
    for (const std::string& line : lines) {
        if (!q.IsOpen()) {
            ends.push_back(-2);   // closed before this line
            continue;
        }
        const size_t end = ScanOpenQuote(line, 0, q);
        ends.push_back(q.IsOpen() && end == line.size() ? -1 : static_cast<int>(end));
    }
    if (pLeft)
        *pLeft = q;
    return ends;
}

TEST(PerlLineState, OpenQuoteEndsWhereItsDelimiterCloses)
{
    struct Case {
        const char* name;
        OpenQuote q;
        std::vector<std::string> lines;
        std::vector<int> want;
    } cases[] = {
        {"string closes on the second line", Quote(ccDoubleQuoted, '"', '"'), {"abc", "de\"; x"}, {-1, 3}},
        {"escaped quote does not close", Quote(ccSingleQuoted, '\'', '\''), {"it\\'s", "x'"}, {-1, 2}},
        {"backslash at the end escapes the line end", Quote(ccDoubleQuoted, '"', '"'), {"a\\", "\"b\""}, {-1, 1}},
        {"two backslashes do not escape", Quote(ccDoubleQuoted, '"', '"'), {"a\\\\\" x"}, {4}},
        {"nested brackets over lines", Quote(ccSingleQuoted, '{', '}'), {"a {b", "c} d", "} e"}, {-1, -1, 1}},
        {"escaped bracket does not nest", Quote(ccSingleQuoted, '(', ')'), {"\\( a ) b"}, {6}},
        {"modifiers after the delimiter", Quote(ccMatch, '{', '}', 0, true), {"x", "}gix;"}, {-1, 4}},
        {"no modifiers for strings", Quote(ccSingleQuoted, '/', '/'), {"a/x"}, {2}},
        {"s/// second part on the next line", Quote(ccSubstitute, '/', '/', 1, true), {"a/b", "c/g;"}, {-1, 3}},
        {"s{}{} parts on separate lines", Quote(ccSubstitute, '{', '}', 1, true), {"a}", "  {b", "}e x"}, {-1, -1, 2}},
        {"tr with different second brackets", Quote(ccTranslate, '[', ']', 1, true), {"a] (b) z"}, {6}},
        {"a byte that opens nothing ends it", Quote(ccSubstitute, '{', '}', 1, true), {"a} x"}, {3}},
        {"closed constructs take no more lines", Quote(ccMatch, '/', '/'), {"a/", "b/"}, {2, -2}},
        {"empty lines stay inside", Quote(ccCommand, '`', '`'), {"", "", "`"}, {-1, -1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ends(c.q, c.lines), c.want) << c.name;
}

TEST(PerlLineState, CommentBetweenTheParts)
{
    // The scan stops at the '#', the comment runs to the line's end, and the second part is
    // still due on the next line.
    OpenQuote q = Quote(ccSubstitute, '{', '}', 1, true);
    EXPECT_EQ(ScanOpenQuote("a}  # c}", 0, q), 4u);
    EXPECT_TRUE(q.IsOpen());
    EXPECT_TRUE(q.bBetweenParts);
    OpenQuote left;
    EXPECT_EQ(Ends(q, {"   # more", "{b}x;"}, &left), (std::vector<int> {3, 4}));
    EXPECT_FALSE(left.IsOpen());
}

TEST(PerlLineState, HereDocTerminator)
{
    HereDoc plain;
    plain.strTerminator = "EOT";
    HereDoc indented = plain;
    indented.bIndented = true;
    HereDoc empty;
    struct Case { const char* line; const HereDoc& doc; bool want; } cases[] = {
        {"EOT", plain, true},         {" EOT", plain, false},      {"EOT ", plain, false},
        {"EOTX", plain, false},       {"eot", plain, false},       {"", plain, false},
        {"\t  EOT", indented, true},  {"EOT", indented, true},     {"  EOT;", indented, false},
        {"", empty, true},            {"x", empty, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHereDocEnd(c.line, c.doc), c.want) << '"' << c.line << '"';
}

TEST(PerlLineState, HereDocsAreTakenInTheirOrder)
{
    CPerlLineState state;
    EXPECT_TRUE(state.IsPlainCode());
    HereDoc a, b;
    a.strTerminator = "A";
    b.strTerminator = "B";
    state.PushHereDoc(a);
    state.PushHereDoc(b);
    EXPECT_FALSE(state.IsPlainCode());
    EXPECT_EQ(state.NextHereDoc().strTerminator, "A");
    state.PopHereDoc();
    EXPECT_EQ(state.NextHereDoc().strTerminator, "B");
    state.PopHereDoc();
    EXPECT_FALSE(state.HasHereDoc());
    EXPECT_TRUE(state.IsPlainCode());
    state.m_quote = Quote(ccSingleQuoted, '\'', '\'');
    EXPECT_FALSE(state.IsPlainCode());
    state.Reset();
    EXPECT_TRUE(state.IsPlainCode());
}

} // namespace
