// The row painter checked on the pixels of the viewport: coloured runs, tab stops counted from
// column 0, margins and their marks, the inverse row, the area below the text; the character
// under a point; the current-line key table.
#include "views/Drawing.h"
#include "views/ImageList.h"
#include "views/LineView.h"
#include "ViewTestSupport.h"
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>
#include <set>

namespace {
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(200, 200, 200);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

using RunsHook = std::function<void(std::string&, int, std::vector<uint32_t>&, std::vector<COLORREF>&,
                                    std::vector<COLORREF>&, COLORREF&)>;

// Two marks of 20 x 10: image 0 fills its cell in green, image 1 is a blue 6 x 6 square.
CImageList TestMarks()
{
    QPixmap green(20, 10);
    green.fill(Qt::green);
    QPixmap blue(20, 10);
    blue.fill(Qt::transparent);
    {
        QPainter p(&blue);
        p.fillRect(7, 2, 6, 6, Qt::blue);
    }
    return CImageList(QSize(20, 10), {QIcon(green), QIcon(blue)});
}

class Text : public CLineView {
public:
    Text() { SetViewFont(TestFont()); }
    void GetLineText(int line, std::string& out) override
    {
        asked.insert(line);
        CLineView::GetLineText(line, out);
    }
    COLORREF GetTextColor() override { return kBlack; }
    COLORREF GetBackColor() override { return kWhite; }
    int GetTabWidth() override { return nTab; }
    const CImageList* GetLeftImageList() override { return pList; }
    unsigned GetLeftMarks(int line) override
    {
        marksAsked.insert(line);
        auto it = marks.find(line);
        return it == marks.end() ? 0 : it->second;
    }
    COLORREF GetLeftMarginColor() override { return kGrey; }
    void GetColorRuns(std::string& text, int line, std::vector<uint32_t>& lengths,
                      std::vector<COLORREF>& fg, std::vector<COLORREF>& bg, COLORREF& fill) override
    {
        runsAsked.insert(line);
        if (hook)
            hook(text, line, lengths, fg, bg, fill);
    }
    QImage Grab()
    {
        return viewport()->grab().toImage();
    }

    int nTab = 8;
    const CImageList* pList = nullptr;
    std::map<int, unsigned> marks;
    RunsHook hook;
    std::set<int> asked, marksAsked, runsAsked;
};

bool Dark(QColor c) { return c.lightness() < 128; }

struct Fixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(view.GetCharWidth(), 8);
        ASSERT_EQ(view.GetLineHeight(), 15);
    }
    void Show(std::vector<std::string> lines)
    {
        view.m_lines = std::move(lines);
        ShowWithViewport(view, 200, 10 * 15);
    }
    QRect Row(int i, int left = 0, int right = 200) const { return QRect(left, i * 15, right - left, 15); }
    Text view;
};
}

using LinePainting = Fixture;

TEST_F(LinePainting, RunsPaintTheirOwnCellsAndTheFillTheRest)
{
    view.hook = [](std::string&, int line, std::vector<uint32_t>& len, std::vector<COLORREF>& fg,
                   std::vector<COLORREF>& bg, COLORREF& fill) {
        if (line != 0)
            return;
        len = {2, 4};
        fg = {RGB(255, 0, 0), RGB(0, 0, 255)};
        bg = {RGB(255, 255, 0), RGB(0, 255, 0)};
        fill = kMagenta;
    };
    Show({"abcdef", "xy"});
    const QImage img = view.Grab();
    EXPECT_TRUE(SameColor(img.pixelColor(4, 14), Qt::yellow));
    EXPECT_TRUE(AnyPixel(img, QRect(0, 0, 16, 15), [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }));
    EXPECT_TRUE(SameColor(img.pixelColor(20, 14), Qt::green));
    EXPECT_TRUE(SameColor(img.pixelColor(47, 14), Qt::green));
    EXPECT_TRUE(AnyPixel(img, QRect(16, 0, 32, 15), [](QColor c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }));
    EXPECT_TRUE(AllPixels(img, QRect(48, 0, 152, 15), Qt::magenta));
    // The next line keeps the default colours.
    EXPECT_TRUE(AllPixels(img, QRect(16, 15, 184, 15), Qt::white));
    EXPECT_TRUE(AnyPixel(img, QRect(0, 15, 16, 15), Dark));
}

TEST_F(LinePainting, TabStopsCountFromColumnZeroWhateverTheRunAndScroll)
{
    view.nTab = 4;
    struct Case {
        const char* name;
        std::vector<uint32_t> runs;
        int hScroll;
        int cStart;   // client x where the c is drawn
    } cases[] = {
        {"one run", {4}, 0, 32},
        {"runs split between b and tab", {2, 2}, 0, 32},
        {"runs split after the tab", {3, 1}, 0, 32},
        {"scrolled by one character", {2, 2}, 8, 24},
        {"scrolled by three pixels", {2, 2}, 3, 29},
    };
    Show({"ab\tc"});
    for (const Case& c : cases) {
        view.hook = [&](std::string&, int line, std::vector<uint32_t>& len, std::vector<COLORREF>& fg,
                        std::vector<COLORREF>& bg, COLORREF&) {
            if (line == 0) {
                len = c.runs;
                fg.assign(c.runs.size(), kBlack);
                bg.assign(c.runs.size(), kWhite);
            }
        };
        view.OnHScrollTo(SB_THUMBPOSITION, c.hScroll);
        const QImage img = view.Grab();
        EXPECT_TRUE(AllPixels(img, QRect(16 - c.hScroll, 0, 16, 15), Qt::white)) << c.name << ": tab gap";
        EXPECT_TRUE(AnyPixel(img, QRect(c.cStart, 0, 8, 15), Dark)) << c.name << ": the c";
        EXPECT_TRUE(AllPixels(img, QRect(c.cStart + 8, 0, 200 - c.cStart - 8, 15), Qt::white)) << c.name;
    }
}

TEST_F(LinePainting, MarginsMarksAndTheAreaBelowTheText)
{
    const CImageList marks = TestMarks();
    view.pList = &marks;
    view.marks = {{0, 1}, {1, 3}, {3, 1}};
    Show({"abc", "abc", "abc"});
    view.OnHScrollTo(SB_THUMBPOSITION, 12);
    const QImage img = view.Grab();
    // Image rows are centred: 15 / 2 - 10 / 2 = 2.
    EXPECT_TRUE(SameColor(img.pixelColor(10, 6), Qt::green));
    EXPECT_TRUE(SameColor(img.pixelColor(10, 0), QColor(200, 200, 200)));
    EXPECT_TRUE(SameColor(img.pixelColor(10, 15 + 6), Qt::blue)) << "the higher mark lies on top";
    EXPECT_TRUE(SameColor(img.pixelColor(1, 15 + 3), Qt::green));
    EXPECT_TRUE(AllPixels(img, Row(2, 0, 20), QColor(200, 200, 200))) << "scrolled text stays off the margin";
    EXPECT_TRUE(AnyPixel(img, Row(2, 20, 40), Dark));
    // Below the last line: one stretched row with its margin (marks of index 3) and the fill.
    // Its cell is 105 pixels high: the mark sits at 45 + 52 - 5.
    EXPECT_TRUE(AllPixels(img, QRect(0, 45, 20, 47), QColor(200, 200, 200)));
    EXPECT_TRUE(SameColor(img.pixelColor(10, 95), Qt::green));
    EXPECT_TRUE(AllPixels(img, QRect(20, 45, 180, 105), Qt::white));
    EXPECT_EQ(view.asked, std::set<int>({0, 1, 2})) << "no text asked below the lines";
    EXPECT_EQ(view.runsAsked, std::set<int>({0, 1, 2, 3}));
    EXPECT_EQ(view.marksAsked, std::set<int>({0, 1, 2, 3}));
}

TEST_F(LinePainting, HookEditsOfRunsAndFill)
{
    struct Case {
        const char* name;
        std::string text;
        int hScroll;
        RunsHook hook;
        QRect rc;
        QColor expected;
    } cases[] = {
        {"inverse video over the full width", "ab", 0,
         [](std::string&, int, std::vector<uint32_t>&, std::vector<COLORREF>& fg, std::vector<COLORREF>& bg,
            COLORREF& fill) {
             std::swap(fg[0], bg[0]);
             fill = bg[0];
         },
         QRect(16, 0, 184, 15), Qt::black},
        {"empty line: fill from column 0", "", 0,
         [](std::string&, int, std::vector<uint32_t>&, std::vector<COLORREF>&, std::vector<COLORREF>&,
            COLORREF& fill) { fill = kMagenta; },
         QRect(0, 0, 200, 15), Qt::magenta},
        {"runs shorter than the text: the rest is fill", "abcdef", 0,
         [](std::string&, int, std::vector<uint32_t>& len, std::vector<COLORREF>&, std::vector<COLORREF>&,
            COLORREF& fill) {
             len[0] = 2;
             fill = kMagenta;
         },
         QRect(16, 0, 184, 15), Qt::magenta},
        {"scrolled past the line: only fill", "abc", 100,
         [](std::string&, int, std::vector<uint32_t>&, std::vector<COLORREF>&, std::vector<COLORREF>&,
            COLORREF& fill) { fill = kMagenta; },
         QRect(0, 0, 200, 15), Qt::magenta},
    };
    Show({""});
    for (const Case& c : cases) {
        view.m_lines = {c.text};
        view.hook = [&](std::string& t, int line, std::vector<uint32_t>& len, std::vector<COLORREF>& fg,
                        std::vector<COLORREF>& bg, COLORREF& fill) {
            if (line == 0)
                c.hook(t, line, len, fg, bg, fill);
        };
        view.OnHScrollTo(SB_THUMBPOSITION, c.hScroll);
        EXPECT_TRUE(AllPixels(view.Grab(), c.rc, c.expected)) << c.name;
    }
}

TEST_F(LinePainting, InvalidateMarginRepaintsOnlyTheMarginCell)
{
    const CImageList marks = TestMarks();
    view.pList = &marks;
    Show({"a", "b", "c"});
    ProcessEvents();
    view.marksAsked.clear();
    view.asked.clear();
    view.InvalidateMargin(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.marksAsked.empty(); }, 1000));
    EXPECT_EQ(view.marksAsked, std::set<int>({1}));
    EXPECT_TRUE(view.asked.empty()) << "the text area was not repainted";
    view.marksAsked.clear();
    view.InvalidateMargin(-1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.marksAsked.size() == 4; }, 1000));
    EXPECT_TRUE(view.asked.empty());
}

TEST_F(LinePainting, CharIndexFromPointCountsColumnsAndReturnsByteOffsets)
{
    const CImageList marks = TestMarks();
    view.pList = &marks;
    Show({"a\tb", "\xC3\xA9z", "\xE9z", ""});
    struct Case {
        const char* name;
        int line, col, index;
    } cases[] = {
        {"letter", 0, 0, 0},       {"start of the tab", 0, 1, 1}, {"end of the tab", 0, 7, 1},
        {"after the tab", 0, 8, 2}, {"past the text", 0, 9, 3},    {"far past the text", 0, 20, 3},
        {"UTF-8 sequence is one column", 1, 0, 0}, {"byte offset after it", 1, 1, 2},
        {"Latin-1 byte is one column", 2, 1, 1},    {"empty line", 3, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.CharIndexFromPoint(c.line, 20 + c.col * 8 + 3), c.index) << c.name;
    EXPECT_EQ(view.CharIndexFromPoint(0, 19), -1) << "over the margin";
    view.OnHScrollTo(SB_THUMBPOSITION, 64);
    EXPECT_EQ(view.CharIndexFromPoint(0, 20), 2) << "the scroll position counts";
}

TEST(CurLineKeyTable, WhatEachKeyAsksFor)
{
    // count 100, page 10, current 50, top 40, horizontal position 80, character width 8.
    struct Case {
        const char* name;
        int key;
        CurLineKeys mode;
        bool cur;
        int nCur;
        bool top;
        int nTop;
        bool h;
        int nH;
    } cases[] = {
        {"list page up", Qt::Key_PageUp, CurLineKeys::List, true, 40, false, 0, false, 0},
        {"script page down", Qt::Key_PageDown, CurLineKeys::Script, true, 60, true, 50, false, 0},
        {"ctrl page up", Qt::Key_PageUp, CurLineKeys::ScriptCtrl, false, 0, true, 30, false, 0},
        {"end", Qt::Key_End, CurLineKeys::Script, true, 99, false, 0, false, 0},
        {"ctrl end", Qt::Key_End, CurLineKeys::ScriptCtrl, false, 0, true, 91, false, 0},
        {"home", Qt::Key_Home, CurLineKeys::List, true, 0, false, 0, false, 0},
        {"ctrl home", Qt::Key_Home, CurLineKeys::ScriptCtrl, false, 0, true, 0, false, 0},
        {"up", Qt::Key_Up, CurLineKeys::Script, true, 49, false, 0, false, 0},
        {"ctrl down", Qt::Key_Down, CurLineKeys::ScriptCtrl, false, 0, true, 41, false, 0},
        {"list left: 5 characters", Qt::Key_Left, CurLineKeys::List, false, 0, false, 0, true, 40},
        {"ctrl right: script step", Qt::Key_Right, CurLineKeys::ScriptCtrl, false, 0, false, 0, true, 160},
    };
    for (const Case& c : cases) {
        const int hChars = c.mode == CurLineKeys::List ? 5 : 10;
        const CurLineKeyResult r = CurLineKey(c.key, c.mode, 50, 40, 80, 100, 10, 8, hChars);
        EXPECT_TRUE(r.bHandled) << c.name;
        EXPECT_EQ(r.bCurAsked, c.cur) << c.name;
        if (c.cur) {
            EXPECT_EQ(r.nCur, c.nCur) << c.name;
        }
        EXPECT_EQ(r.bTopAsked, c.top) << c.name;
        if (c.top) {
            EXPECT_EQ(r.nTop, c.nTop) << c.name;
        }
        EXPECT_EQ(r.bHScrollAsked, c.h) << c.name;
        if (c.h) {
            EXPECT_EQ(r.nHScroll, c.nH) << c.name;
        }
    }
    EXPECT_FALSE(CurLineKey(Qt::Key_A, CurLineKeys::List, 0, 0, 0, 1, 1, 8, 5).bHandled);
}
