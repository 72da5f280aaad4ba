// CChildLayout: children follow the parent's edges by their anchors, from the recorded
// rectangles; misuse throws.
#include "ui/ChildLayout.h"
#include "UiTestSupport.h"
#include <QWidget>
#include <gtest/gtest.h>

namespace {
struct AnchorCase {
    const char* name;
    unsigned anchors;
    QRect expected;   // after the 200 x 100 parent becomes 300 x 160
};

// The child starts at x 10..190 (exclusive right), y 20..80 in a 200 x 100 parent.
const AnchorCase kCases[] = {
    {"left and right stretch", LA_LEFT | LA_RIGHT, QRect(10, 20, 280, 60)},
    {"right only moves", LA_RIGHT, QRect(110, 20, 180, 60)},
    {"none stays", 0, QRect(10, 20, 180, 60)},
    {"left alone changes nothing", LA_LEFT, QRect(10, 20, 180, 60)},
    {"top and bottom stretch", LA_TOP | LA_BOTTOM, QRect(10, 20, 180, 120)},
    {"bottom only moves", LA_BOTTOM, QRect(10, 80, 180, 60)},
    {"all four stretch", 15, QRect(10, 20, 280, 120)},
};
}

TEST(ChildLayoutTest, ChildrenFollowTheirAnchors)
{
    for (const AnchorCase& c : kCases) {
        QWidget parent;
        parent.resize(200, 100);
        auto* child = new QWidget(&parent);
        child->setGeometry(10, 20, 180, 60);
        CChildLayout layout;
        layout.Attach(&parent);
        layout.Add(child, c.anchors);
        layout.OnSize(300, 160);
        EXPECT_EQ(child->geometry(), c.expected) << c.name;
        // Back to the first size: exactly where it started, nothing accumulated.
        layout.OnSize(200, 100);
        EXPECT_EQ(child->geometry(), QRect(10, 20, 180, 60)) << c.name;
    }
}

TEST(ChildLayoutTest, AChildInsideAContainerIsLaidOutInTheParentsCoordinates)
{
    QWidget parent;
    parent.resize(200, 100);
    auto* frame = new QWidget(&parent);
    frame->setGeometry(5, 5, 190, 90);
    auto* child = new QWidget(frame);
    child->setGeometry(5, 15, 180, 60);   // 10..190 x 20..80 in the parent
    CChildLayout layout;
    layout.Attach(&parent);
    layout.Add(child, LA_LEFT | LA_RIGHT);
    layout.OnSize(300, 100);
    EXPECT_EQ(child->geometry(), QRect(5, 15, 280, 60));
}

TEST(ChildLayoutTest, TheSameAreaTwiceMovesNothingTheSecondTime)
{
    QWidget parent;
    parent.resize(200, 100);
    auto* child = new QWidget(&parent);
    child->setGeometry(10, 20, 180, 60);
    CChildLayout layout;
    layout.Attach(&parent);
    layout.Add(child, 15);
    layout.OnSize(250, 120);
    child->setGeometry(0, 0, 5, 5);   // moved by someone else
    layout.OnSize(250, 120);
    EXPECT_EQ(child->geometry(), QRect(0, 0, 5, 5));
}

TEST(ChildLayoutTest, AnAreaWithAnOffsetMovesTheKeptEdges)
{
    QWidget parent;
    parent.resize(200, 100);
    auto* child = new QWidget(&parent);
    child->setGeometry(10, 20, 180, 60);
    CChildLayout layout;
    layout.Attach(&parent);
    layout.Add(child, LA_LEFT | LA_RIGHT | LA_TOP);
    layout.Apply(RECT{5, 7, 300, 100});
    EXPECT_EQ(child->geometry(), QRect(15, 27, 275, 60));
}

TEST(ChildLayoutTest, AChildThatIsGoneIsSkipped)
{
    QWidget parent;
    parent.resize(200, 100);
    auto* gone = new QWidget(&parent);
    auto* kept = new QWidget(&parent);
    kept->setGeometry(10, 20, 180, 60);
    CChildLayout layout;
    layout.Attach(&parent);
    layout.Add(gone, 15);
    layout.Add(kept, 15);
    delete gone;
    layout.OnSize(300, 100);
    EXPECT_EQ(kept->geometry(), QRect(10, 20, 280, 60));
}

TEST(ChildLayoutTest, MisuseThrowsTheSpecifiedStatus)
{
    QWidget parent;
    QWidget child(&parent);
    CChildLayout layout;
    EXPECT_EQ(StatusOf([&] { layout.Add(&child, 0); }), E_FAIL);   // not attached
    EXPECT_EQ(StatusOf([&] { layout.Attach(nullptr); }), E_INVALIDARG);
    layout.Attach(&parent);
    EXPECT_EQ(StatusOf([&] { layout.Add(nullptr, 0); }), E_INVALIDARG);
    EXPECT_EQ(StatusOf([&] { layout.Add(&child, 16); }), E_INVALIDARG);
    EXPECT_EQ(StatusOf([&] { layout.Add(&child, 15); }), S_OK);
}
