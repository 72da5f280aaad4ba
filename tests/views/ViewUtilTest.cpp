// Finding a window of the main frame by its identifier: the window found before stays the answer
// only while it lives, keeps its identifier and stays under the frame.
#include "ViewFixture.h"
#include "views/ViewUtil.h"
#include <gtest/gtest.h>

TEST(FindFrameWindow, FollowsAWindowThatGoesMovesOrChangesItsIdentifier)
{
    ViewWorld world;
    auto frame = std::make_unique<FakeFrame>();
    auto* first = new QWidget(frame.get());
    SetControlId(first, 999);
    EXPECT_EQ(FindFrameWindow(999), first);
    EXPECT_EQ(FindFrameWindow(998), nullptr);
    auto* later = new QWidget(frame.get());
    SetControlId(later, 998);
    EXPECT_EQ(FindFrameWindow(998), later) << "made after a search that found none";

    delete first;
    auto* second = new QWidget(frame.get());
    SetControlId(second, 999);
    EXPECT_EQ(FindFrameWindow(999), second) << "the one found before is gone";
    SetControlId(second, 997);
    EXPECT_EQ(FindFrameWindow(999), nullptr) << "it has another identifier now";
    EXPECT_EQ(FindFrameWindow(997), second);
    QWidget elsewhere;
    second->setParent(&elsewhere);
    EXPECT_EQ(FindFrameWindow(997), nullptr) << "it left the frame";

    // A floating bar is a window of its own, still under the frame.
    auto* floating = new QWidget(frame.get(), Qt::Tool);
    auto* inside = new QWidget(floating);
    SetControlId(inside, 996);
    EXPECT_EQ(FindFrameWindow(996), inside);
    EXPECT_EQ(FindFrameWindow(996), inside);

    // Another frame: its own windows.
    frame = std::make_unique<FakeFrame>();
    EXPECT_EQ(FindFrameWindow(998), nullptr);
    auto* other = new QWidget(frame.get());
    SetControlId(other, 998);
    EXPECT_EQ(FindFrameWindow(998), other);
    frame.reset();
    EXPECT_EQ(FindFrameWindow(998), nullptr) << "no frame";
}
