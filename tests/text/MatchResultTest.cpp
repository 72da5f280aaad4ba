// CMatchResult: construction, copy on write, span adjustment for edits, span texts.
#include "text/MatchResult.h"
#include <gtest/gtest.h>
#include <thread>

namespace {
// Flattens a result through GetAt into a vector, so a test can compare a whole result at once;
// unset spans stay in the list as {-1, 0}.
std::vector<MatchSpan> Spans(const CMatchResult& r)
{
    std::vector<MatchSpan> spans;
    for (int i = 0; i < r.GetCount(); ++i)
        spans.push_back(r.GetAt(i));
    return spans;
}
}  // namespace

TEST(MatchResultTest, Construction)
{
    EXPECT_EQ(CMatchResult().GetCount(), 0);
    EXPECT_EQ(CMatchResult(0).GetCount(), 0);
    EXPECT_EQ(CMatchResult(-3).GetCount(), 0);
    EXPECT_EQ(Spans(CMatchResult(2)), (std::vector<MatchSpan>{{-1, 0}, {-1, 0}}));
    // The values are taken in pairs of start and length: five values give {1, 2} and {3, 4}, and
    // the fifth, which has no partner, is dropped.
    EXPECT_EQ(Spans(CMatchResult(std::vector<uint32_t>{1, 2, 3, 4, 5})),
              (std::vector<MatchSpan>{{1, 2}, {3, 4}}));
    EXPECT_EQ(CMatchResult(std::vector<uint32_t>{7}).GetCount(), 0);
    // Out of range reads give an unset span, writes change nothing.
    CMatchResult r(1);
    r.SetAt(5, {1, 1});
    EXPECT_EQ(r.GetAt(-1), MatchSpan());
    EXPECT_EQ(r.GetAt(1), MatchSpan());
    EXPECT_EQ(CMatchResult().GetAt(0), MatchSpan());
}

TEST(MatchResultTest, WritesNeverShowInOtherCopies)
{
    CMatchResult a(2);
    a.SetAt(0, {1, 2});
    CMatchResult b = a;
    CMatchResult c;
    c = b;
    // Self-assignment must not lose the spans: c is read again after b changes.
    c = c;
    b.SetAt(0, {5, 6});
    EXPECT_EQ(a.GetAt(0), (MatchSpan{1, 2}));
    EXPECT_EQ(c.GetAt(0), (MatchSpan{1, 2}));
    EXPECT_EQ(b.GetAt(0), (MatchSpan{5, 6}));
    // An edit at -1 that removes nothing and inserts 10 characters moves the start from 1 to 11.
    // Only c may move, although a began with the same spans.
    c.AdjustForEdit(-1, 0, 10);
    EXPECT_EQ(a.GetAt(0), (MatchSpan{1, 2}));
    EXPECT_EQ(c.GetAt(0), (MatchSpan{11, 2}));
    CMatchResult moved = std::move(c);
    EXPECT_EQ(moved.GetAt(0), (MatchSpan{11, 2}));
}

TEST(MatchResultTest, CopiesAcrossThreadsKeepTheBodyAlive)
{
    CMatchResult shared(1);
    shared.SetAt(0, {3, 4});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Capturing by value gives each thread its own result made from the same spans, so the
        // loops copy, assign and destroy copies at the same time.
        threads.emplace_back([shared] {
            for (int i = 0; i < 20000; ++i) {
                CMatchResult copy = shared;
                CMatchResult other(copy);
                other = copy;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(shared.GetAt(0), (MatchSpan{3, 4}));
}

TEST(MatchResultTest, AdjustForEdit)
{
    // An edit at 10 that replaces 5 characters (10..15) by 2.
    struct Case { const char* name; MatchSpan before; MatchSpan after; };
    // The text shrinks by 3, so {8, 10} loses 3 from its length. A span ending inside is cut at
    // 10, one wholly inside collapses to {10, 0}, and {12, 6} keeps only its part after the edit:
    // 15..18, now 12..15.
    const Case cases[] = {
        {"before the edit", {2, 3}, {2, 3}},
        {"ends at the edit", {5, 5}, {5, 5}},
        {"covers the edit", {8, 10}, {8, 7}},
        {"ends inside the edit", {8, 4}, {8, 2}},
        {"inside the edit", {11, 2}, {10, 0}},
        {"starts inside, ends after", {12, 6}, {12, 3}},
        {"after the edit", {15, 4}, {12, 4}},
        {"unset", {-1, 0}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMatchResult r(1);
        r.SetAt(0, c.before);
        EXPECT_EQ(r.AdjustForEdit(10, 5, 2), 1);
        EXPECT_EQ(r.GetAt(0), c.after);
    }
    // Without spans the return value is 3; the cases above, the unset span included, return 1.
    EXPECT_EQ(CMatchResult().AdjustForEdit(0, 5, 2), 3);
}

TEST(MatchResultTest, TextsOfSpans)
{
    CMatchResult r(4);
    r.SetAt(0, {1, 3});
    r.SetAt(1, {4, 10});   // clamped to the end
    r.SetAt(3, {9, 1});    // beyond the end
    const std::string source = "abcdef";
    EXPECT_EQ(r.GetText(0, source), "bcd");
    EXPECT_EQ(r.GetText(1, source), "ef");
    EXPECT_EQ(r.GetText(2, source), "");
    EXPECT_EQ(r.GetText(3, source), "");
    std::vector<std::string> texts{"first"};
    // Existing entries stay, and unset or out-of-range spans add an empty string, so span i lands
    // at texts[1 + i].
    r.AppendTexts(source, texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "bcd", "ef", "", ""}));
}
