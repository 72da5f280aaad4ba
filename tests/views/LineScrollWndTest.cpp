// The row window: a scroll range and page on QScrollBar, scroll requests and their clamping,
// bringing a line into the band of a page, row geometry, and scrolling that moves pixels and
// repaints only the uncovered rows.
#include "platform/Events.h"
#include "views/Drawing.h"
#include "views/LineScrollWnd.h"
#include "ViewTestSupport.h"
#include <QScrollBar>
#include <gtest/gtest.h>
#include <set>

namespace {
// Supplies the line count and width the window asks for and records which lines it paints. The
// tests set nLines before showing the window, and clear drawn before the action whose painting
// they check.
class Rows : public CLineScrollWnd {
public:
    int GetLineCount() override { return nLines; }
    int GetTotalWidth() override { return nTotalWidth; }
    void DrawLine(CDC& dc, const RECT& row, int line, int hScroll) override
    {
        // A set, so a line painted twice counts once; it tells which rows were repainted, not how
        // often.
        drawn.insert(line);
        CLineScrollWnd::DrawLine(dc, row, line, hScroll);
    }
    int nLines = 10;
    int nTotalWidth = 1000;
    std::set<int> drawn;
};
}

TEST(ScrollInfo, MapsRangeAndPageOntoQScrollBar)
{
    // ScrollInfo holds minimum, inclusive maximum, page and position, while the maximum of
    // QScrollBar is the highest position: 99 - 10 + 1 = 90. Reading back adds the page again, 90 +
    // 10 - 1 = 99. A page longer than the range is cut to it, 20 to 10 for 0 to 9, and a maximum
    // below the minimum is raised to it.
    struct Case {
        const char* name;
        ScrollInfo in;
        int qtMin, qtMax, qtPage, qtValue;
        ScrollInfo back;
    } cases[] = {
        {"page inside range", {0, 99, 10, 50}, 0, 90, 10, 50, {0, 99, 10, 50}},
        {"position clamped to what the page leaves", {0, 99, 10, 95}, 0, 90, 10, 90, {0, 99, 10, 90}},
        {"page 0 keeps the maximum", {0, 99, 0, 5}, 0, 99, 0, 5, {0, 99, 0, 5}},
        {"page longer than the range", {0, 9, 20, 3}, 0, 0, 10, 0, {0, 9, 10, 0}},
        {"maximum below minimum", {5, 2, 1, 0}, 5, 5, 1, 5, {5, 5, 1, 5}},
        {"negative minimum round trip", {-20, 179, 50, 7}, -20, 130, 50, 7, {-20, 179, 50, 7}},
        {"empty view's bar", {0, 32701, 32700, 0}, 0, 2, 32700, 0, {0, 32701, 32700, 0}},
    };
    for (const Case& c : cases) {
        QScrollBar bar;
        SetScrollInfo(&bar, c.in);
        EXPECT_EQ(bar.minimum(), c.qtMin) << c.name;
        EXPECT_EQ(bar.maximum(), c.qtMax) << c.name;
        EXPECT_EQ(bar.pageStep(), c.qtPage) << c.name;
        EXPECT_EQ(bar.value(), c.qtValue) << c.name;
        EXPECT_TRUE(GetScrollInfo(&bar) == c.back) << c.name;
    }
}

TEST(LineScrollWnd, VerticalRequestsAndClamping)
{
    Rows w;
    ShowWithViewport(w, 200, 4 * 16);
    ASSERT_EQ(w.GetPageLines(), 4);
    // Each step starts from the top line the one before it left, so their order matters. With 10
    // lines and a page of 4, SB_BOTTOM stops at 10 - 4 = 6, but the other requests may go on to
    // the last line: page down from 7 asks for 11 and gets 9.
    struct Step {
        const char* name;
        int code, pos, top;
    } steps[] = {
        {"line up at the top", SB_LINEUP, 0, 0},
        {"bottom leaves a full page", SB_BOTTOM, 0, 6},
        {"line down goes on", SB_LINEDOWN, 0, 7},
        {"page down", SB_PAGEDOWN, 0, 9},
        {"line down stops at the last line", SB_LINEDOWN, 0, 9},
        {"page up", SB_PAGEUP, 0, 5},
        {"thumb track", SB_THUMBTRACK, 2, 2},
        {"thumb beyond the end", SB_THUMBPOSITION, 50, 9},
        {"negative thumb", SB_THUMBPOSITION, -3, 0},
        {"end scroll changes nothing", SB_THUMBPOSITION, 3, 3},
        {"end scroll", SB_ENDSCROLL, 0, 3},
        {"top", SB_TOP, 0, 0},
    };
    for (const Step& s : steps) {
        w.OnVScrollTo(s.code, s.pos);
        EXPECT_EQ(w.GetTopLine(), s.top) << s.name;
    }
    EXPECT_EQ(w.GetLastVisibleLine(), 3);
}

TEST(LineScrollWnd, EmptyViewKeepsTopAndShowsAFullThumb)
{
    Rows w;
    w.nLines = 0;
    ShowWithViewport(w, 200, 64);
    for (int code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_THUMBPOSITION})
        w.OnVScrollTo(code, 5);
    EXPECT_EQ(w.GetTopLine(), 0);
    // Forgets the rows painted when the window was shown; the repaint that follows paints at once,
    // without waiting for events.
    w.drawn.clear();
    w.viewport()->repaint();
    // Only the area below the text is painted, as row 0.
    EXPECT_EQ(w.drawn, std::set<int>({0}));
    // These values give the bar positions 0 to 2 (32701 - 32700 + 1), a range that is not empty
    // although there is nothing to scroll.
    EXPECT_TRUE(GetScrollInfo(w.verticalScrollBar()) == (ScrollInfo {0, 32701, 32700, 0}));
    EXPECT_TRUE(w.verticalScrollBar()->isVisible());
}

TEST(LineScrollWnd, HorizontalRequestsAndScrollBar)
{
    Rows w;
    ShowWithViewport(w, 200, 64);
    w.OnHScrollTo(SB_RIGHT, 0);
    // SB_RIGHT leaves a full page in view, 1000 - 200 = 800, whereas the thumb request below is
    // held only at the total width.
    EXPECT_EQ(w.GetHScrollPos(), 800);
    w.OnHScrollTo(SB_THUMBPOSITION, 5000);
    EXPECT_EQ(w.GetHScrollPos(), 1000);
    w.OnHScrollTo(SB_LINELEFT, 0);
    // A line step is 16 pixels and a page step the 200 of the viewport, hence 984 and then 784.
    EXPECT_EQ(w.GetHScrollPos(), 984);
    w.OnHScrollTo(SB_PAGELEFT, 0);
    EXPECT_EQ(w.GetHScrollPos(), 784);
    w.OnHScrollTo(SB_LEFT, 0);
    EXPECT_EQ(w.GetHScrollPos(), 0);
    w.OnHScrollTo(SB_LINELEFT, 0);
    EXPECT_EQ(w.GetHScrollPos(), 0);
    w.OnHScrollTo(SB_THUMBPOSITION, 120);
    w.viewport()->repaint();
    EXPECT_TRUE(GetScrollInfo(w.horizontalScrollBar()) == (ScrollInfo {0, 1000, 200, 120}));
    EXPECT_TRUE(GetScrollInfo(w.verticalScrollBar()) == (ScrollInfo {0, 9, 4, 0}));
}

TEST(LineScrollWnd, ScrollBarActionsBecomeScrollRequests)
{
    Rows w;
    w.nLines = 100;
    ShowWithViewport(w, 200, 4 * 16);
    w.viewport()->repaint();
    w.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w.GetTopLine(), 1);
    w.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(w.GetTopLine(), 5);
    w.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    // The highest position of the bar leaves a full page: 100 lines less 4 is 96. The bar must
    // then show the same value as the window's top line.
    EXPECT_EQ(w.GetTopLine(), 96);
    EXPECT_EQ(w.verticalScrollBar()->value(), 96);
    w.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w.GetHScrollPos(), 16);
}

TEST(LineScrollWnd, EnsureLineVisibleKeepsTheLineInsideTheBand)
{
    Rows w;
    w.nLines = 200;
    ShowWithViewport(w, 200, 40 * 16);
    struct Case {
        const char* name;
        int top, line, nearPct, farPct, newTop;
    } cases[] = {
        {"below the band: a quarter page from the bottom", 0, 50, 12, 25, 21},
        {"inside the near rows at the bottom", 0, 36, 12, 25, 7},
        {"just outside the near rows", 0, 35, 12, 25, 0},
        {"above the band", 100, 101, 12, 25, 91},
        {"minimum scroll down", 0, 45, 0, 0, 6},
        {"minimum scroll up", 100, 90, 0, 0, 90},
        {"percentages clamped to 50, far raised to near", 100, 100, 80, 10, 80},
    };
    for (const Case& c : cases) {
        // Sets the top line afresh, so unlike the steps of the vertical test these cases do not
        // depend on each other.
        w.OnVScrollTo(SB_THUMBPOSITION, c.top);
        w.EnsureLineVisible(c.line, c.nearPct, c.farPct);
        EXPECT_EQ(w.GetTopLine(), c.newTop) << c.name;
    }
}

TEST(LineScrollWnd, RowGeometry)
{
    Rows w;
    // A height of 100 is six rows of 16 and a part of a seventh, so the cut-off at the lower edge
    // can be seen.
    ShowWithViewport(w, 200, 100);
    w.OnVScrollTo(SB_THUMBPOSITION, 2);
    EXPECT_TRUE(w.GetLineRect(3) == (RECT {0, 16, 200, 32}));
    EXPECT_TRUE(w.GetLineRect(0) == (RECT {0, -32, 200, -16}));
    // Line -1 stands for the whole client area.
    EXPECT_TRUE(w.GetLineRect(-1) == (RECT {0, 0, 200, 100}));
    EXPECT_TRUE(w.GetLineRect(10) == (RECT {0, 128, 200, 128})) << "raised to its top below the client";
    w.OnVScrollTo(SB_THUMBPOSITION, 6);
    // Lines past the end share the area below the text: it starts at (10 - 6) * 16 = 64 and
    // reaches the bottom of the client.
    EXPECT_TRUE(w.GetLineRect(12) == (RECT {0, 64, 200, 100}));
    EXPECT_EQ(w.LineFromPoint(0), 6);
    EXPECT_EQ(w.LineFromPoint(63), 9);
    EXPECT_EQ(w.LineFromPoint(99), 10) << "below the last line";
    w.OnVScrollTo(SB_TOP, 0);
    EXPECT_EQ(w.LineFromPoint(-16), -1);
}

TEST(LineScrollWnd, ScrollingMovesPixelsAndRepaintsOnlyTheUncoveredRows)
{
    Rows w;
    w.nLines = 100;
    ShowWithViewport(w, 200, 10 * 16);
    // Lets the painting of the first show finish, or its rows would be counted with those of the
    // scroll.
    ProcessEvents();
    w.drawn.clear();
    w.OnVScrollTo(SB_LINEDOWN, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.drawn.empty(); }, 1000));
    // A further round of events lets any late painting add its rows, so that the exact comparison
    // would notice it.
    ProcessEvents();
    EXPECT_EQ(w.drawn, std::set<int>({10}));
    w.drawn.clear();
    w.OnVScrollTo(SB_THUMBPOSITION, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.drawn.empty(); }, 1000));
    ProcessEvents();
    EXPECT_EQ(w.drawn, std::set<int>({0}));
    w.drawn.clear();
    w.InvalidateLine(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.drawn.empty(); }, 1000));
    EXPECT_EQ(w.drawn, std::set<int>({4}));
}

TEST(LineScrollWnd, PostedScrollMessagesAreApplied)
{
    Rows w;
    ShowWithViewport(w, 200, 64);
    // Qt takes ownership of a posted event and deletes it after delivery, so it must be created
    // with new.
    QCoreApplication::postEvent(&w, new CMessageEvent(WM_VSCROLL, SB_LINEDOWN));
    QCoreApplication::postEvent(&w, new CMessageEvent(WM_HSCROLL, SB_THUMBPOSITION, 40));
    // Delivers both events now, so the positions can be checked without running the event loop.
    QCoreApplication::sendPostedEvents(&w);
    EXPECT_EQ(w.GetTopLine(), 1);
    EXPECT_EQ(w.GetHScrollPos(), 40);
}
