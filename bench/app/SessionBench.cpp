// bench_session: the application listening in this process, `perl -d:Perlscope` on a small
// loop connecting to it. Measures (1) one step's round trip: from the step command queued in the
// document until the debugger's new current line has been applied, over many steps (median and
// 99th percentile; each step starts from a settled stop, as a user's would), beside the machine's
// floor for it, a bare JSON exchange between two processes timed in the same run; (2) the
// processor time of both processes over 5 s stopped at a line.
#include "app/CommandLine.h"
#include "app/MainFrame.h"
#include "app/ScriptApp.h"
#include "doc/ScriptDoc.h"
#include "ui/MessageBox.h"
#include "platform/MessagePump.h"
#include "platform/Profile.h"
#include "res/Resource.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {
// Processor time of a process's live threads in milliseconds, from the scheduler's own
// nanosecond counts (/proc/PID/task/*/schedstat), not the 10 ms ticks of /proc/PID/stat.
double CpuMs(qint64 pid)
{
    const QString dir = QStringLiteral("/proc/%1/task").arg(pid);
    double ns = 0;
    for (const QString& task : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream in((dir + '/' + task + QStringLiteral("/schedstat")).toStdString());
        double run = 0;
        if (in >> run)
            ns += run;
    }
    return ns / 1e6;
}

bool WaitFor(const std::function<bool()>& cond, int nMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > nMs)
            return false;
        PumpMessages(true);
    }
    return true;
}
}

int main(int argc, char** argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    Profile::SetFile(dir.filePath("profile.ini").toStdString());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
    SetMessageBoxHook([](const QString&, UINT, UINT) { return IDOK; });
    SetBeepHook([](UINT) {});

    QFile script(dir.filePath("loop.pl"));
    script.open(QIODevice::WriteOnly);
    script.write("my $i = 0;\nwhile (1) {\n    $i++;\n    $i--;\n}\n");
    script.close();

    CScriptApp app;
    CCommandLine cl;
    cl.mode = CCommandLine::Mode::Listen;
    cl.strListenPath = dir.filePath("s");
    if (!app.InitInstance(cl)) {
        std::fprintf(stderr, "bench_session: cannot listen\n");
        return 1;
    }
    QProcess perl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PERLSCOPE_CONNECT", cl.strListenPath);
    perl.setProcessEnvironment(env);
    perl.setWorkingDirectory(dir.path());
    perl.start("perl", {"-I" PERLSCOPE_SOURCE_DIR "/perl/lib", "-d:Perlscope", "loop.pl"});
    // The waits below check their deadlines at least this often. Coarse, so that the window
    // sleeps between the debugger's requests as it does in use, instead of being kept awake.
    QTimer wake;
    wake.start(50);
    auto doc = [&] { return app.GetDocument(); };
    if (!WaitFor([&] { return doc() && doc()->GetCurrentLine() == 1 && doc()->CanQueue(); }, 20000)) {
        std::fprintf(stderr, "bench_session: the debugger did not stop at the first line\n");
        return 1;
    }

    // The machine's floor, measured in the same run: a bare JSON exchange between two processes.
    QProcess bare;
    bare.start("perl", {PERLSCOPE_SOURCE_DIR "/bench/perl/bare-exchange.pl", "--rounds", "1000"});
    bare.waitForFinished(60000);
    const QString bareText = QString::fromLocal8Bit(bare.readAllStandardOutput()).trimmed();
    const double bareMedian = bareText.section(QLatin1String("median "), 1).section(' ', 0, 0).toDouble();

    const int steps = argc > 1 ? std::atoi(argv[1]) : 2000;
    std::vector<double> ms;
    ms.reserve(size_t(steps));
    for (int i = 0; i < steps; ++i) {
        const int before = doc()->GetCurrentLine();
        QElapsedTimer t;
        t.start();
        app.GetFrame()->ExecuteCommand(ID_DEBUG_EXEC_3);
        if (!WaitFor([&] { return doc()->GetCurrentLine() != before; }, 10000)) {
            std::fprintf(stderr, "bench_session: step %d did not arrive\n", i);
            return 1;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        // Let the stop settle as between a user's keystrokes: the module finishes the stop's
        // watch exchange and parks its poll for the next command.
        WaitFor([&] { return doc()->CanQueue(); }, 10000);
        bool bSettled = false;
        QTimer::singleShot(5, [&] { bSettled = true; });
        WaitFor([&] { return bSettled; }, 1000);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("step round trip over %d steps: median %.3f ms, p99 %.3f ms (targets: < 1 ms, < 3 ms)\n",
                steps, ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]);
    if (bareMedian > 0)
        std::printf("%s; a step takes %.1fx its median\n", qPrintable(bareText), ms[ms.size() / 2] / bareMedian);

    // The last step's deferred updates (the state pane, the actions, repaints) come first.
    bool bQuiet = false;
    QTimer::singleShot(500, [&] { bQuiet = true; });
    WaitFor([&] { return bQuiet; }, 2000);
    wake.stop();
    const double gui0 = CpuMs(getpid()), perl0 = CpuMs(perl.processId());
    QElapsedTimer idle;
    idle.start();
    QTimer done;
    done.setSingleShot(true);
    done.start(5000);
    while (done.isActive())
        PumpMessages(true);
    const double gui1 = CpuMs(getpid()), perl1 = CpuMs(perl.processId());
    std::printf("stopped for %.1f s: GUI used %.2f ms of processor time, perl %.2f ms (target: none)\n",
                double(idle.elapsed()) / 1000.0, gui1 - gui0, perl1 - perl0);

    app.GetFrame()->ExecuteCommand(ID_DEBUG_QUIT);
    wake.start(50);
    WaitFor([&] { return perl.state() == QProcess::NotRunning; }, 10000);
    return 0;
}
