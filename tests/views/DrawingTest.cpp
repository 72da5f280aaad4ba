// The graphics calls on QPainter: tab expansion and the drawn width, opaque and transparent
// background, clipped opaque text, the inverting focus rectangle, edges, and line decoding.
#include "views/Drawing.h"
#include "ViewTestSupport.h"
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

namespace {
// The width of a character and the height of a row of the test font: tab stops and checked
// rectangles are in these units, so that the cases hold whatever font the machine has.
int Col() { return QFontMetrics(TestFont()).horizontalAdvance(QLatin1Char('a')); }
int Row() { return QFontMetrics(TestFont()).height(); }

// Every drawing test starts from plain white, so a pixel that is still white was not painted or,
// under the focus rectangle, was inverted back.
QImage White(int w = 200, int h = 40)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}
}

TEST(Drawing, TabbedTextOutExpandsTabsToTheStopsAndReturnsTheWidth)
{
    // Half is a stop of one and a half columns, so it falls between column boundaries: with
    // 8-pixel columns it is 12, and a tab after "ab" (16 pixels) goes to 24, two such stops.
    const int col = Col(), half = col + col / 2;
    // The expected widths are multiples of one column, which holds only if the average character
    // is as wide as the measured one.
    ASSERT_EQ(QFontMetrics(TestFont()).averageCharWidth(), col) << "a fixed-pitch font";
    struct Case {
        const char* name;
        QString text;
        // The text starts at x, the stops are measured from origin, and the width is counted from
        // x. With x 10 and origin 2 the tab ends at 2 + 4 * col and the c at 2 + 5 * col, which is
        // 5 * col - 8 from x.
        int x, origin;
        std::vector<int> stops;
        int width;
    } cases[] = {
        {"stop from the origin", "ab\tc", 10, 10, {4 * col, 8 * col}, 5 * col},
        {"origin left of the text", "ab\tc", 10, 2, {4 * col, 8 * col}, 5 * col - 8},
        {"a tab on a stop moves a whole stop", "\t\tc", 0, 0, {4 * col, 8 * col}, 9 * col},
        {"beyond the last stop the spacing goes on", "abcde\t", 0, 0, {col, 2 * col}, 6 * col},
        {"one stop is the spacing", "ab\t", 0, 0, {half}, 2 * half},
        {"no stops: eight characters", "a\t", 0, 0, {}, 8 * col},
        {"no tabs", "abc", 5, 5, {4 * col}, 3 * col},
        {"empty", "", 5, 5, {4 * col}, 0},
    };
    for (const Case& c : cases) {
        QImage img = White();
        QPainter p(&img);
        CDC dc(p, QRegion(img.rect()));
        dc.SelectFont(TestFont());
        EXPECT_EQ(TabbedTextOut(dc, c.x, 0, c.text, int(c.stops.size()), c.stops.data(), c.origin), c.width)
            << c.name;
    }
}

TEST(Drawing, TabbedTextOutFillsTheExtentOnlyWhenOpaque)
{
    // The a takes column 0, the tab columns 1 to 5 and the b column 6, which gives the returned
    // width of seven columns.
    const int col = Col(), row = Row();
    const int stops[] = {6 * col};
    for (int mode : {OPAQUE, TRANSPARENT}) {
        QImage img = White();
        {
            // The painter lives in an inner block so that it has ended before the image is read.
            QPainter p(&img);
            CDC dc(p, QRegion(img.rect()));
            dc.SelectFont(TestFont());
            dc.SetBkColor(RGB(255, 0, 0));
            dc.SetTextColor(RGB(0, 0, 255));
            dc.SetBkMode(mode);
            EXPECT_EQ(TabbedTextOut(dc, 0, 0, "a\tb", 1, stops, 0), 7 * col);
        }
        // The tab gap holds no ink, so it shows the background mode alone: red when opaque, the
        // white of the image when transparent.
        const QColor gap = mode == OPAQUE ? QColor(Qt::red) : QColor(Qt::white);
        EXPECT_TRUE(AllPixels(img, QRect(col, 0, 5 * col, row), gap)) << mode;
        EXPECT_TRUE(AllPixels(img, QRect(7 * col, 0, 200 - 7 * col, 40), Qt::white)) << mode;
        // The limits are loose because smoothed glyph edges mix the text colour with what lies
        // behind them.
        EXPECT_TRUE(AnyPixel(img, QRect(6 * col, 0, col, row), [](QColor c) { return c.blue() > 200 && c.red() < 80; }))
            << mode;
    }
}

TEST(Drawing, ExtTextOutOpaqueAndClipped)
{
    QImage img = White();
    {
        QPainter p(&img);
        CDC dc(p, QRegion(img.rect()));
        dc.SelectFont(TestFont());
        dc.SetBkColor(RGB(0, 255, 0));
        dc.SetTextColor(RGB(0, 0, 0));
        // Right and bottom are exclusive: the rectangle covers x 10 to 29 and y 5 to 24.
        const RECT rc {10, 5, 30, 25};
        // Starting at 14 leaves 16 pixels up to the right edge, too few for six W's, so the text
        // would run on to the right without the clipping.
        ExtTextOut(dc, 14, 5, ETO_OPAQUE | ETO_CLIPPED, &rc, "WWWWWW");
    }
    // This pixel lies left of the text and on the last row inside, so green here shows that the
    // whole rectangle is filled and not just the cells of the text.
    EXPECT_TRUE(SameColor(img.pixelColor(11, 24), Qt::green));
    EXPECT_TRUE(AnyPixel(img, QRect(14, 5, 16, Row()), [](QColor c) { return c.lightness() < 100; }));
    EXPECT_TRUE(AllPixels(img, QRect(30, 0, 170, 40), Qt::white)) << "clipped at the rectangle";
    EXPECT_TRUE(AllPixels(img, QRect(0, 0, 10, 40), Qt::white));
}

TEST(Drawing, FocusRectInvertsAndTwiceRestores)
{
    QImage img = White();
    // QImage shares its data until one copy is painted on, so this one stays white for the
    // comparison at the end.
    QImage before = img;
    const RECT rc {10, 5, 60, 25};
    {
        QPainter p(&img);
        CDC dc(p, QRegion(img.rect()));
        DrawFocusRect(dc, rc);
    }
    EXPECT_TRUE(SameColor(img.pixelColor(10, 5), Qt::black));
    // One dark pixel is enough on the bottom row, y 24, since the line need not be solid.
    EXPECT_TRUE(AnyPixel(img, QRect(10, 24, 50, 1), [](QColor c) { return c.lightness() < 50; }));
    EXPECT_TRUE(AllPixels(img, QRect(11, 6, 48, 18), Qt::white)) << "inside untouched";
    EXPECT_TRUE(AllPixels(img, QRect(60, 0, 140, 40), Qt::white)) << "right edge exclusive";
    {
        QPainter p(&img);
        CDC dc(p, QRegion(img.rect()));
        DrawFocusRect(dc, rc);
    }
    // Inverting the same pixels a second time must give back the exact image, so the same
    // rectangle has to be passed both times.
    EXPECT_EQ(img, before);
}

TEST(Drawing, SunkenEdgeAdjustsAndUsesTheBevelColours)
{
    QImage img = White();
    RECT rc {0, 0, 40, 30};
    {
        QPainter p(&img);
        CDC dc(p, QRegion(img.rect()));
        DrawEdge(dc, rc, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    // The edge is two pixels thick on each side, so the adjusted rectangle is what remains inside
    // it: 40 - 2 = 38 and 30 - 2 = 28.
    EXPECT_TRUE(rc == (RECT {2, 2, 38, 28}));
    const QPalette pal = QGuiApplication::palette();
    EXPECT_TRUE(SameColor(img.pixelColor(20, 0), pal.color(QPalette::Dark)));
    EXPECT_TRUE(SameColor(img.pixelColor(20, 1), pal.color(QPalette::Shadow)));
    EXPECT_TRUE(SameColor(img.pixelColor(20, 29), pal.color(QPalette::Light)));
    EXPECT_TRUE(SameColor(img.pixelColor(39, 15), pal.color(QPalette::Light)));
    EXPECT_TRUE(SameColor(img.pixelColor(20, 15), Qt::white));
    RECT outer {0, 0, 40, 30};
    {
        QPainter p(&img);
        CDC dc(p, QRegion(img.rect()));
        DrawEdge(dc, outer, BDR_SUNKENOUTER, BF_RECT);
    }
    EXPECT_TRUE(outer == (RECT {0, 0, 40, 30})) << "no BF_ADJUST: unchanged";
}

TEST(Drawing, LineDecoding)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"empty", "", true},
        {"ASCII", "my $x = 1;", true},
        {"two-byte sequence", "caf\xC3\xA9", true},
        {"four-byte sequence", "\xF0\x9F\x98\x80", true},
        {"Latin-1 byte", "caf\xE9", false},
        {"overlong", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"truncated", "\xE2\x82", false},
    };
    // The refused sequences break different rules: C0 AF spells a slash in two bytes, ED A0 80 is
    // the surrogate U+D800, and E2 82 lacks its third byte.
    for (const Case& c : cases)
        EXPECT_EQ(IsUtf8Line(c.bytes), c.utf8) << c.name;
    EXPECT_EQ(DecodeBytes("caf\xC3\xA9", true), QString::fromUtf8("café"));
    // With the flag false the byte E9 is read as Latin-1, so both encodings end in the same
    // string.
    EXPECT_EQ(DecodeBytes("caf\xE9", false), QString::fromUtf8("café"));
}
