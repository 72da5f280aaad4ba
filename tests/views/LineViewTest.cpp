// The row painter checked on the pixels of the viewport: coloured runs, tab stops counted from
// column 0, margins and their marks, the inverse row, the area below the text; the character
// under a point; the current-line key table; that the test fonts make rows of another height.
#include "views/Drawing.h"
#include "views/ImageList.h"
#include "views/LineView.h"
#include "ViewTestSupport.h"
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <cstdlib>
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

// A view 200 pixels wide and 10 rows high. Its character and row sizes (col, row) are those of
// the font on this machine; the checks below are in columns and rows of it.
struct Fixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(QFontMetrics(view.GetViewFont()).horizontalAdvance(QLatin1Char('a')), col)
            << "the font's characters are as wide as the view's columns";
        ASSERT_GT(row, 11) << "rows taller than the 10-pixel marks";
    }
    void Show(std::vector<std::string> lines)
    {
        view.m_lines = std::move(lines);
        ShowWithViewport(view, 200, 10 * row);
    }
    QRect Row(int i, int left = 0, int right = 200) const { return QRect(left, i * row, right - left, row); }
    Text view;
    const int col = view.GetCharWidth();
    const int row = view.GetLineHeight();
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
    // Columns 0-1 are the first run, 2-5 the second; the bottom pixel row holds no ink.
    EXPECT_TRUE(SameColor(img.pixelColor(col / 2, row - 1), Qt::yellow));
    EXPECT_TRUE(AnyPixel(img, Row(0, 0, 2 * col), [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }));
    EXPECT_TRUE(SameColor(img.pixelColor(2 * col + col / 2, row - 1), Qt::green));
    EXPECT_TRUE(SameColor(img.pixelColor(6 * col - 1, row - 1), Qt::green));
    EXPECT_TRUE(AnyPixel(img, Row(0, 2 * col, 6 * col), [](QColor c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }));
    EXPECT_TRUE(AllPixels(img, Row(0, 6 * col), Qt::magenta));
    // The next line keeps the default colours.
    EXPECT_TRUE(AllPixels(img, Row(1, 2 * col), Qt::white));
    EXPECT_TRUE(AnyPixel(img, Row(1, 0, 2 * col), Dark));
}

TEST_F(LinePainting, TabStopsCountFromColumnZeroWhateverTheRunAndScroll)
{
    view.nTab = 4;
    struct Case {
        const char* name;
        std::vector<uint32_t> runs;
        int hScroll;   // pixels
    } cases[] = {
        {"one run", {4}, 0},
        {"runs split between b and tab", {2, 2}, 0},
        {"runs split after the tab", {3, 1}, 0},
        {"scrolled by one character", {2, 2}, col},
        {"scrolled by three pixels", {2, 2}, 3},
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
        const int cStart = 4 * col - c.hScroll;   // client x of the c: the tab stop at column 4
        EXPECT_TRUE(AllPixels(img, Row(0, 2 * col - c.hScroll, cStart), Qt::white)) << c.name << ": tab gap";
        EXPECT_TRUE(AnyPixel(img, Row(0, cStart, cStart + col), Dark)) << c.name << ": the c";
        EXPECT_TRUE(AllPixels(img, Row(0, cStart + col), Qt::white)) << c.name;
    }
}

// A long line is drawn in pieces of about the width left: what shows must be what the whole
// line drawn at once shows, scrolled or not (tabs, and characters of two UTF-8 bytes, in it).
TEST_F(LinePainting, ALongLineShowsWhatItsBeginningShows)
{
    view.nTab = 4;
    const std::string unit = "ab\tc\xc3\xa9 ";   // 7 columns, 6 characters
    std::string whole, beginning;
    for (int i = 0; i < 2000; ++i)
        whole += unit;
    // Wider than the view by two units, and short enough to be drawn in one piece.
    for (int i = 0; i < (200 / col) / 7 + 2; ++i)
        beginning += unit;
    Show({whole, beginning});
    for (int hScroll : {0, 5 * col}) {
        view.OnHScrollTo(SB_THUMBPOSITION, hScroll);
        const QImage img = view.Grab();
        EXPECT_EQ(img.copy(Row(0)), img.copy(Row(1)).copy()) << "scrolled by " << hScroll << " pixels";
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
    // Image rows are centred: the 10-pixel marks start row / 2 - 5 below the row's top.
    const int top = row / 2 - 5;
    EXPECT_TRUE(SameColor(img.pixelColor(10, top + 4), Qt::green));
    EXPECT_TRUE(SameColor(img.pixelColor(10, top - 1), QColor(200, 200, 200)));
    EXPECT_TRUE(SameColor(img.pixelColor(10, row + top + 4), Qt::blue)) << "the higher mark lies on top";
    EXPECT_TRUE(SameColor(img.pixelColor(1, row + top + 1), Qt::green));
    EXPECT_TRUE(AllPixels(img, Row(2, 0, 20), QColor(200, 200, 200))) << "scrolled text stays off the margin";
    EXPECT_TRUE(AnyPixel(img, Row(2, 20, 20 + 3 * col - 12), Dark));
    // Below the last line: one stretched row with its margin (marks of index 3) and the fill.
    // Its cell is the 7 rows left: the mark sits half of it down, less half the mark.
    const int below = 3 * row, markTop = below + 7 * row / 2 - 5;
    EXPECT_TRUE(AllPixels(img, QRect(0, below, 20, markTop - below), QColor(200, 200, 200)));
    EXPECT_TRUE(SameColor(img.pixelColor(10, markTop + 3), Qt::green));
    EXPECT_TRUE(AllPixels(img, QRect(20, below, 180, 7 * row), Qt::white));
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
         Row(0, 2 * col), Qt::black},
        {"empty line: fill from column 0", "", 0,
         [](std::string&, int, std::vector<uint32_t>&, std::vector<COLORREF>&, std::vector<COLORREF>&,
            COLORREF& fill) { fill = kMagenta; },
         Row(0), Qt::magenta},
        {"runs shorter than the text: the rest is fill", "abcdef", 0,
         [](std::string&, int, std::vector<uint32_t>& len, std::vector<COLORREF>&, std::vector<COLORREF>&,
            COLORREF& fill) {
             len[0] = 2;
             fill = kMagenta;
         },
         Row(0, 2 * col), Qt::magenta},
        {"scrolled past the line: only fill", "abc", 100,
         [](std::string&, int, std::vector<uint32_t>&, std::vector<COLORREF>&, std::vector<COLORREF>&,
            COLORREF& fill) { fill = kMagenta; },
         Row(0), Qt::magenta},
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
        EXPECT_EQ(view.CharIndexFromPoint(c.line, 20 + c.col * col + 3), c.index) << c.name;
    EXPECT_EQ(view.CharIndexFromPoint(0, 19), -1) << "over the margin";
    view.OnHScrollTo(SB_THUMBPOSITION, 8 * col);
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

// The TestFonts.* run proves something only if its fonts are other than the machine's: there the
// views' fixed font must be Inconsolata, whose rows are not the 15 pixels of DejaVu Sans Mono.
TEST(LineViewFont, TestFontsGiveRowsOfAnotherHeight)
{
    const char* conf = std::getenv("FONTCONFIG_FILE");
    if (!conf || !QString::fromUtf8(conf).endsWith(QStringLiteral("tests/fonts/fonts.conf")))
        GTEST_SKIP() << "runs under the test fonts only (the TestFonts.* registration)";
    CLineView view;
    view.SetViewFont(TestFont());
    EXPECT_EQ(QFontInfo(view.GetViewFont()).family(), QStringLiteral("Inconsolata"))
        << "tests/fonts/fonts.conf in effect, with fonts-inconsolata installed (scripts/setup.sh)";
    QFont machine(QStringLiteral("DejaVu Sans Mono"));
    machine.setPixelSize(13);
    machine.setHintingPreference(QFont::PreferFullHinting);
    EXPECT_NE(view.GetLineHeight(), QFontMetrics(machine).height());
    EXPECT_NE(view.GetCharWidth(), QFontMetrics(machine).averageCharWidth());
}
