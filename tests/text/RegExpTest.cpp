// CRegExp: errors through CAppException, spans of the match and its groups, the options, shared
// bodies; quoting and case folding of patterns.
#include "platform/AppException.h"
#include "text/RegExp.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

HRESULT StatusOf(void (*f)())
{
    try {
        f();
    } catch (const CAppException& e) {
        return e.GetStatus();
    }
    return S_OK;
}

std::vector<MatchSpan> Spans(const CMatchResult& r)
{
    std::vector<MatchSpan> spans;
    for (int i = 0; i < r.GetCount(); ++i)
        spans.push_back(r.GetAt(i));
    return spans;
}

}  // namespace

TEST(RegExpTest, MisuseAndBadPatternsThrowTheirStatus)
{
    EXPECT_EQ(StatusOf([] { CRegExp re(static_cast<const char*>(nullptr)); }), E_FAIL);
    EXPECT_EQ(StatusOf([] { CRegExp re("a**"); }), E_INVALIDARG);
    EXPECT_EQ(StatusOf([] { CRegExp re("[z-a]", RXO_IGNORECASE); }), E_INVALIDARG);
    EXPECT_EQ(StatusOf([] { CRegExp().Match("a"); }), E_FAIL);
    EXPECT_EQ(StatusOf([] { CRegExp("a").Match(nullptr); }), E_INVALIDARG);
}

TEST(RegExpTest, MatchGivesEveryGroupOfThePattern)
{
    const CRegExp re("x(y)?(z)");
    EXPECT_EQ(Spans(re.Match("axz")),
              (std::vector<MatchSpan>{{1, 2}, {-1, 0}, {2, 1}}));
    EXPECT_EQ(re.Match("xy").GetCount(), 0);
}

TEST(RegExpTest, Options)
{
    EXPECT_EQ(Spans(CRegExp("^ab").Match("ab")), (std::vector<MatchSpan>{{0, 2}}));
    EXPECT_EQ(CRegExp("^ab").Match("ab", RXO_NOT_LINE_START).GetCount(), 0);
    EXPECT_EQ(Spans(CRegExp("print", RXO_IGNORECASE).Match("  PrInT x")),
              (std::vector<MatchSpan>{{2, 5}}));
    EXPECT_EQ(CRegExp("print").Match("PRINT").GetCount(), 0);
}

TEST(RegExpTest, CopiesShareThePatternAndOutliveTheOriginal)
{
    auto* original = new CRegExp("b+");
    CRegExp copy(*original);
    CRegExp assigned;
    assigned = copy;
    assigned = assigned;
    delete original;
    EXPECT_EQ(Spans(copy.Match("abbc")), (std::vector<MatchSpan>{{1, 2}}));
    EXPECT_EQ(Spans(assigned.Match("bx")), (std::vector<MatchSpan>{{0, 1}}));
}

TEST(RegExpTest, QuotedTextMatchesOnlyItself)
{
    EXPECT_EQ(QuoteRegExp("a.b(c)"), "a\\.b\\(c\\)");
    const std::string special = "\\.[]+*?^$-()|";
    EXPECT_EQ(QuoteRegExp(special), "\\\\\\.\\[\\]\\+\\*\\?\\^\\$\\-\\(\\)\\|");
    const char* texts[] = {"a.b(c)", "\\.[]+*?^$-()|", "[a-z]*", "$x{1} ^", "caf\xc3\xa9 \xff"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        for (int options : {0, RXO_IGNORECASE}) {
            const CRegExp re(QuoteRegExp(text), options);
            EXPECT_EQ(Spans(re.Match((std::string("<") + text + ">").c_str())),
                      (std::vector<MatchSpan>{{1, int(std::string(text).size())}}));
        }
    }
    EXPECT_EQ(CRegExp(QuoteRegExp("a.b")).Match("axb").GetCount(), 0);
    EXPECT_EQ(CRegExp(QuoteRegExp("[ab]")).Match("a").GetCount(), 0);
}

TEST(RegExpTest, FoldCasePattern)
{
    struct Case { const char* pattern; const char* folded; };
    const Case cases[] = {
        {"ab1", "[Aa][Bb]1"},
        {"[a-z_]", "[A-Za-z_]"},
        {"[A-z]", "[A-z]"},
        {"[0-9a]", "[0-9Aa]"},
        {"[^A-F]x", "[^A-Fa-f][Xx]"},
        {"[\\a-\\c]", "[\\A-\\C\\a-\\c]"},
        {"\\a", "[\\A\\a]"},
        {"\\.b", "\\.[Bb]"},
        {"[\\]a]b", "[\\]Aa][Bb]"},
        {"[]a]", "[][Aa]]"},   // a leading ] ends the set for the rewrite
        {"x\\", "[Xx]"},       // a trailing backslash is dropped
        {"caf\xc3\xa9", "[Cc][Aa][Ff]\xc3\xa9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldCasePattern(c.pattern, RXO_IGNORECASE), c.folded) << c.pattern;
    EXPECT_EQ(FoldCasePattern("ab", 0), "ab");
    EXPECT_EQ(FoldCasePattern("ab", RXO_NOT_LINE_START), "ab");
}
