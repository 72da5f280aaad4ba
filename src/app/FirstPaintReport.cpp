// Reporting the first paint of the script: an event filter on the pane that, at the first paint
// with lines, lets the pane paint and reports right after.
#include "app/FirstPaintReport.h"
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

bool CFirstPaintReport::IsRequested() { return !qEnvironmentVariableIsEmpty("PERLSCOPE_FIRST_PAINT"); }

CFirstPaintReport::CFirstPaintReport(QWidget* pPane, std::function<bool()> fnShowsScript)
    : QObject(pPane), m_fnShowsScript(std::move(fnShowsScript))
{
    pPane->installEventFilter(this);
}

bool CFirstPaintReport::eventFilter(QObject* pWatched, QEvent* e)
{
    if (e->type() != QEvent::Paint || !m_fnShowsScript())
        return false;
    pWatched->removeEventFilter(this);
    QCoreApplication::sendEvent(pWatched, e);   // the paint itself, then the report
    Report();
    return true;
}

void CFirstPaintReport::Report()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "perlscope: first paint of the script at %lld ns\n",
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
    // At once: a normal end would ask the debugger to quit first (closing the frame with the
    // channel busy asks the user), and nothing of a measured start needs to be saved.
    std::_Exit(0);
}
