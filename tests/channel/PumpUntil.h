// PumpUntil for the channel tests: runs the event loop, as a waiting document does, until a
// condition holds.
#pragma once
#include "platform/MessagePump.h"
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

// Pumps until done() holds or 10 s have passed; a timer keeps the waiting pump awake.
inline bool PumpUntil(const std::function<bool()>& done)
{
    QTimer wake;
    wake.start(20);
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        PumpMessages(true);
    return done();
}
