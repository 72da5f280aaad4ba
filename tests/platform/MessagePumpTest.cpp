// The message pump: it serves events while a caller waits, and a quit ends both the wait and
// the main event loop.
#include "platform/MessagePump.h"
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MessagePump, ServesTimersAndRunsIdleTwice)
{
    InstallQuitWatcher();
    bool fired = false;
    std::vector<int> idle;
    SetIdleHandler([&](int n) { idle.push_back(n); });
    QTimer::singleShot(10, [&] { fired = true; });
    while (!fired)
        ASSERT_TRUE(PumpMessages(true));
    SetIdleHandler(nullptr);
    ASSERT_GE(idle.size(), 2u);
    EXPECT_EQ(idle[0], 0);
    EXPECT_EQ(idle[1], 1);
}

TEST(MessagePump, QuitInsideANestedWaitStillEndsTheMainLoop)
{
    InstallQuitWatcher();
    bool waitEnded = false;
    int loops = 0;
    QTimer::singleShot(0, [&] {
        // A command handler waiting for the debugger; a quit arrives while it waits.
        QTimer::singleShot(20, [] { QCoreApplication::quit(); });
        while (PumpMessages(true))
            ++loops;
        waitEnded = true;
    });
    QTimer guard;   // the test fails rather than hangs
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    const int rc = QCoreApplication::exec();
    EXPECT_TRUE(waitEnded);
    EXPECT_EQ(rc, 0);   // the quit, not the guard, ended the loop
    EXPECT_TRUE(IsQuitting());
    EXPECT_FALSE(PumpMessages());
    InstallQuitWatcher();   // later tests start fresh
}
