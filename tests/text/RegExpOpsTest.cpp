// The operations on whole strings: find from an offset, split, tokenize, replace all, templates.
#include "text/RegExp.h"
#include "text/RegExpOps.h"
#include <gtest/gtest.h>

namespace {
// Lists the spans of a result in order, so that a search or a split can be compared with a literal
// list in one step.
std::vector<MatchSpan> Spans(const CMatchResult& r)
{
    std::vector<MatchSpan> spans;
    for (int i = 0; i < r.GetCount(); ++i)
        spans.push_back(r.GetAt(i));
    return spans;
}
using V = std::vector<MatchSpan>;
}  // namespace

TEST(RegExpOpsTest, FindFromGivesAbsoluteOffsets)
{
    const std::string text = "abcabc";
    // Offsets count from the start of the text, not from where the search began: the match is at
    // 4, not at 1.
    EXPECT_EQ(Spans(RegFindFrom(text, CRegExp("b(c)"), 3)), (V{{4, 2}, {5, 1}}));
    // A negative offset searches from the start.
    EXPECT_EQ(Spans(RegFindFrom(text, CRegExp("b"), -4)), (V{{1, 1}}));
    // There is an a at offset 3, but ^ still means the start of the whole text.
    EXPECT_EQ(RegFindFrom(text, CRegExp("^a"), 3).GetCount(), 0);
    EXPECT_EQ(Spans(RegFindFrom(text, CRegExp("^a"), 0)), (V{{0, 1}}));
    // An offset equal to the length finds nothing, not even a pattern that matches the empty
    // string; offset 5 below is still inside the text and gives {5, 0}.
    EXPECT_EQ(RegFindFrom(text, CRegExp("$"), 6).GetCount(), 0);
    EXPECT_EQ(RegFindFrom(text, CRegExp("a"), 99).GetCount(), 0);
    EXPECT_EQ(Spans(RegFindFrom(text, CRegExp("x?"), 5)), (V{{5, 0}}));
}

TEST(RegExpOpsTest, Split)
{
    const CRegExp comma(",");
    struct Case { const char* name; std::string text; V pieces; };
    // Neighbouring, leading and trailing separators leave empty pieces: a,b, ends with {4, 0}, and
    // an empty text is one empty piece.
    const Case cases[] = {
        {"no separator", "abc", {{0, 3}}},
        {"empty text", "", {{0, 0}}},
        {"ends with separator", "a,b,", {{0, 1}, {2, 1}, {4, 0}}},
        {"empty pieces", ",,x", {{0, 0}, {1, 0}, {2, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Spans(RegSplit(c.text, comma)), c.pieces) << c.name;
    // ^ in the separator matches only at the start of the text.
    EXPECT_EQ(Spans(RegSplit("-a-b", CRegExp("^-"))), (V{{0, 0}, {1, 3}}));
    // A separator that matches the empty string stops the split instead of looping.
    EXPECT_EQ(Spans(RegSplit("a,b", CRegExp(",*"))), (V{{0, 3}}));
}

TEST(RegExpOpsTest, SplitAny)
{
    // Every character of the second argument separates, and runs of them leave no empty pieces,
    // unlike in RegSplit. A text of separators alone therefore gives no spans.
    EXPECT_EQ(Spans(SplitAny("  a  bb ", " ")), (V{{2, 1}, {5, 2}}));
    EXPECT_EQ(Spans(SplitAny("x/y\\z", "/\\")), (V{{0, 1}, {2, 1}, {4, 1}}));
    EXPECT_EQ(SplitAny("", " ").GetCount(), 0);
    EXPECT_EQ(SplitAny("   ", " ").GetCount(), 0);
}

TEST(RegExpOpsTest, ReplaceWithTemplate)
{
    struct Case { const char* pattern; std::string text; const char* tmpl; std::string result; int n; };
    // Replacement text is not searched again, so XX in place of X still ends after two. A $
    // without a digit after it stays as it is: $$1 gives $a for ka, and the last $ of $2$1$ is
    // kept.
    const Case cases[] = {
        {"X", "aXb", "[$0$1]", "a[X]b", 1},
        {"X", "aXbXc", "XX", "aXXbXXc", 2},
        {"(a)(b)", "xabyab", "$2$1$", "xba$yba$", 2},
        {"k(.)", "ka kb", "$$1", "$a $b", 2},
        {"^a", "aaa", "b", "baa", 1},
        {"z", "abc", "$0", "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::string text = c.text;
        EXPECT_EQ(ReplaceWithTemplate(text, CRegExp(c.pattern), c.tmpl), c.n);
        EXPECT_EQ(text, c.result);
    }
    // A pattern that matches the empty string still ends.
    std::string text = "ab";
    // The empty match is replaced at 0 and at 1, with one character copied after each, and not at
    // the end of the text: two replacements.
    EXPECT_EQ(ReplaceWithTemplate(text, CRegExp("x*"), "-"), 2);
    EXPECT_EQ(text, "-a-b");
}

TEST(RegExpOpsTest, TemplatesWithMoreThanTenGroupsTakeTwoDigits)
{
    std::string pattern;
    for (int i = 0; i < 11; ++i)
        pattern += "(.)";
    const std::string subject = "abcdefghijk";
    const CMatchResult m = CRegExp(pattern).Match(subject.c_str());
    ASSERT_EQ(m.GetCount(), 12);
    // With 12 spans, two digits are read where they follow: $11 is k and $01 is a. $5x takes one
    // digit and keeps the x, and $99 names no group and gives nothing.
    EXPECT_EQ(ExpandTemplate(subject, m, "$11|$01|$1|$5x|$99"), "k|a|a|ex|");
    // With only 3 spans one digit is read, so $11 is group 1 followed by a plain 1, and $3 is
    // empty.
    const CMatchResult few = CRegExp("(.)(.)").Match("xy");
    EXPECT_EQ(ExpandTemplate("xy", few, "$11$2$3"), "x1y");
}

TEST(RegExpOpsTest, ReplaceAllWithAFunction)
{
    struct Context { int calls = 0; };
    Context context;
    std::string text = "a1b22c";
    // GetText cuts strText by the offsets in match, so the two must belong together; otherwise the
    // second call would not return 22.
    const ReplaceFunc upper = [](const std::string& strText, const CMatchResult& match,
                                 const void* pContext) {
        // Casting const away is valid because the Context object itself is not const.
        ++static_cast<Context*>(const_cast<void*>(pContext))->calls;
        return "<" + match.GetText(0, strText) + ">";
    };
    EXPECT_EQ(RegReplaceAll(text, CRegExp("[0-9]+"), upper, &context), 2);
    EXPECT_EQ(text, "a<1>b<22>c");
    EXPECT_EQ(context.calls, 2);
}
