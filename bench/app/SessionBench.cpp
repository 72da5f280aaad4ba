// bench_session: the application listening in this process, `perl -d:Perlscope` on a small
// loop connecting to it. Measures (1) one step: from the step command queued in the document
// until the debugger's new current line has been applied, until the document can queue again,
// and until the window is ready for the next command (that, and the state pane and the actions
// have followed), over many steps (median and 99th percentile), beside the machine's floor for
// it, a bare JSON exchange between two processes timed in the same run; once on a quiet machine
// and once with as many busy processes as processors, with the processor time both processes
// used per step; (2) the processor time of both processes over 5 s stopped at a line (each
// process as a whole, exited threads included).
// The whole stop on the quiet machine is held against its targets: median <= 1.5x the bare
// exchange's median, 99th percentile <= 4x it; the loaded run is reported beside it.
// Usage: bench_session [STEPS] (default 2000 in each of the two runs).
#include "MachineLoad.h"
#include "SessionHarness.h"
#include "app/MainFrame.h"
#include "app/ScriptApp.h"
#include "doc/ScriptDoc.h"
#include "platform/MessagePump.h"
#include "res/Resource.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// The bare exchange of bench/perl/bare-exchange.pl, run now.
Percentiles BareExchange()
{
    QProcess bare;
    bare.start("perl", {PERLSCOPE_SOURCE_DIR "/bench/perl/bare-exchange.pl", "--rounds", "1000"});
    bare.waitForFinished(120000);
    const QString text = QString::fromLocal8Bit(bare.readAllStandardOutput());
    auto after = [&](const char* key) { return text.section(QLatin1String(key), 1).section(' ', 0, 0).toDouble(); };
    return {after("median "), after("p99 ")};
}

// The three moments of each step, in milliseconds after the step was queued, and the processor
// time both processes used over all the steps.
struct StepTimes {
    std::vector<double> applied, canQueue, ready;
    double guiCpuMs = -1, perlCpuMs = -1;
};

bool RunSteps(CScriptApp& app, qint64 perlPid, int nSteps, StepTimes& out)
{
    CScriptDoc* doc = app.GetDocument();
    CMainFrame* frame = app.GetFrame();
    const double gui0 = CpuMs(getpid()), perl0 = CpuMs(perlPid);
    for (int i = 0; i < nSteps; ++i) {
        const int before = doc->GetCurrentLine();
        QElapsedTimer t;
        t.start();
        frame->ExecuteCommand(ID_DEBUG_EXEC_3);
        if (!WaitFor([&] { return doc->GetCurrentLine() != before; }, 10000)) {
            std::fprintf(stderr, "bench_session: step %d did not arrive\n", i);
            return false;
        }
        out.applied.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!WaitFor([&] { return doc->CanQueue(); }, 10000)) {
            std::fprintf(stderr, "bench_session: step %d did not end\n", i);
            return false;
        }
        out.canQueue.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!WaitFor([&] { return !frame->HasDeferredUpdates(); }, 10000)) {
            std::fprintf(stderr, "bench_session: the window did not settle after step %d\n", i);
            return false;
        }
        out.ready.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double gui1 = CpuMs(getpid()), perl1 = CpuMs(perlPid);
    if (gui0 >= 0 && perl0 >= 0 && gui1 >= 0 && perl1 >= 0) {
        out.guiCpuMs = gui1 - gui0;
        out.perlCpuMs = perl1 - perl0;
    }
    return true;
}

// The targets of a whole stop (until the window is ready for the next command) against the
// bare exchange's median: the median at most this many times it, the 99th percentile at most
// that many.
constexpr double kMedianTarget = 1.5, kP99Target = 4.0;

// bTargets: the run the targets are for (the quiet machine); the loaded run is reported beside it.
void PrintSteps(const char* title, int nSteps, const StepTimes& times, const Percentiles& bare, bool bTargets)
{
    std::printf("%s: %d steps; bare JSON exchange between two processes in the same run: median %.3f ms, p99 %.3f ms\n",
                title, nSteps, bare.median, bare.p99);
    auto ratio = [&](double ms) { return bare.median > 0 ? ms / bare.median : 0.0; };
    auto row = [&](const char* what, const std::vector<double>& v) {
        const Percentiles p = Summarize(v);
        std::printf("  %-44s median %7.3f ms (%5.2fx the bare exchange), p99 %7.3f ms (%5.2fx)\n", what, p.median,
                    ratio(p.median), p.p99, ratio(p.p99));
        return p;
    };
    row("step until the current line is applied", times.applied);
    row("step until the document can queue again", times.canQueue);
    const Percentiles whole = row("whole stop: until the window is ready", times.ready);
    if (times.guiCpuMs >= 0)
        std::printf("  processor time per step: GUI %.3f ms, perl %.3f ms\n", times.guiCpuMs / nSteps,
                    times.perlCpuMs / nSteps);
    if (!bTargets) {
        std::printf("  (reported beside the quiet run: the targets are the quiet machine's)\n");
        return;
    }
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("  targets for the whole stop: median <= %.1fx the bare exchange (%.2fx, %s), p99 <= %.1fx it (%.2fx, %s)\n",
                kMedianTarget, ratio(whole.median), verdict(ratio(whole.median) <= kMedianTarget), kP99Target,
                ratio(whole.p99), verdict(ratio(whole.p99) <= kP99Target));
}
}

int main(int argc, char** argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    CSessionHarness session;
    if (!session.Start("bench_session", "my $i = 0;\nwhile (1) {\n    $i++;\n    $i--;\n}\n"))
        return 1;
    CScriptApp& app = session.GetApp();

    const int steps = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 2000;
    StepTimes quiet;
    const Percentiles bareQuiet = BareExchange();
    if (!RunSteps(app, session.GetPerlPid(), steps, quiet))
        return 1;
    PrintSteps("quiet machine", steps, quiet, bareQuiet, true);
    {
        // Bounded well beyond what the loaded exchange and steps take, should this process die.
        CMachineLoad load(600);
        StepTimes loaded;
        const Percentiles bareLoaded = BareExchange();
        if (!RunSteps(app, session.GetPerlPid(), steps, loaded))
            return 1;
        const std::string title = "loaded machine (" + std::to_string(load.GetProcessCount()) + " busy processes)";
        PrintSteps(title.c_str(), steps, loaded, bareLoaded, false);
    }

    // The last step's deferred updates (the state pane, the actions, repaints) come first.
    bool bQuiet = false;
    QTimer::singleShot(500, [&] { bQuiet = true; });
    WaitFor([&] { return bQuiet; }, 2000);
    session.SetWaking(false);
    const double gui0 = CpuMs(getpid()), perl0 = CpuMs(session.GetPerlPid());
    QElapsedTimer idle;
    idle.start();
    QTimer done;
    done.setSingleShot(true);
    done.start(5000);
    while (done.isActive())
        PumpMessages(true);
    const double gui1 = CpuMs(getpid()), perl1 = CpuMs(session.GetPerlPid());
    if (gui0 < 0 || perl0 < 0 || gui1 < 0 || perl1 < 0)
        std::printf("stopped: the processor time of a process could not be read\n");
    else
        std::printf("stopped for %.1f s: GUI used %.2f ms of processor time, perl %.2f ms (target: none)\n",
                    double(idle.elapsed()) / 1000.0, gui1 - gui0, perl1 - perl0);

    session.Quit();
    return 0;
}
