// The start-up splash: shown after its delay only while the debugger has not started the
// document, and gone again after its time.
#include "app/Splash.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {
int VisibleSplashes()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += dynamic_cast<CSplashWnd*>(w) && w->isVisible();
    return n;
}
}

TEST(Splash, ShownOnlyWhenTheDocumentHasNotStartedByThen)
{
    bool bStarted = false;
    CSplashWnd::ShowUnlessStarted(10, 100, [&] { return bStarted; });
    bStarted = true;
    QTest::qWait(60);
    EXPECT_EQ(VisibleSplashes(), 0);

    CSplashWnd::ShowUnlessStarted(10, 100, [] { return false; });
    EXPECT_EQ(VisibleSplashes(), 0);   // not before its delay
    ASSERT_TRUE(QTest::qWaitFor([] { return VisibleSplashes() == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([] { return VisibleSplashes() == 0; }, 5000));
}
