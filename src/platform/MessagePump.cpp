// PumpMessages and the quit watcher. Qt ends the main loop itself when quit() is called; a nested
// pump only has to notice the request (an application-level Quit event) and stop waiting.
#include "platform/MessagePump.h"
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {
bool g_bQuitting = false;
std::function<void(int)> g_idle;

class QuitWatcher : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (obj == QCoreApplication::instance() && e->type() == QEvent::Quit)
            g_bQuitting = true;
        return false;
    }
};
}

void InstallQuitWatcher()
{
    static QuitWatcher* watcher = nullptr;
    if (!watcher && QCoreApplication::instance()) {
        watcher = new QuitWatcher;
        watcher->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
    }
    g_bQuitting = false;
}

bool IsQuitting() { return g_bQuitting; }

void SetIdleHandler(std::function<void(int)> fn) { g_idle = std::move(fn); }

bool PumpMessages(bool bWait)
{
    if (g_bQuitting)
        return false;
    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
    if (bWait)
        flags |= QEventLoop::WaitForMoreEvents;
    QCoreApplication::processEvents(flags);
    if (g_bQuitting)
        return false;
    if (g_idle) {
        g_idle(0);
        g_idle(1);
    }
    return true;
}
