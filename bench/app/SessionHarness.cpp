// The session benchmarks' application and debugger: a listening window with a temporary profile
// and data folder, message boxes answered OK and no beeps, and perl started on the script with
// the module of this source tree.
#include "SessionHarness.h"
#include "app/CommandLine.h"
#include "app/MainFrame.h"
#include "app/ScriptApp.h"
#include "doc/ScriptDoc.h"
#include "platform/MessagePump.h"
#include "platform/Profile.h"
#include "res/Resource.h"
#include "ui/MessageBox.h"
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

// Drives one perl debugging session against an application that lives in this same process, and
// holds the measuring helpers. Start has to succeed before the other calls, because it creates the
// application that GetApp and Quit dereference. WaitFor pumps the window's events between tests,
// so the debugger's connection and the state of the perl process move on while it waits. The timer
// behind SetWaking ends an idle pump, which lets the deadlines be noticed.
double CpuMs(qint64 pid)
{
    clockid_t clock = CLOCK_PROCESS_CPUTIME_ID;
    // clock_getcpuclockid returns its error number directly, so any nonzero value means the
    // process's clock is not available.
    if (pid != getpid() && clock_getcpuclockid(pid_t(pid), &clock) != 0)
        return -1;
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return -1;
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool WaitFor(const std::function<bool()>& cond, int nMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        // The condition is tested first, so one that already holds returns without pumping, and a
        // wait can overrun nMs by the length of one pump.
        if (t.elapsed() > nMs)
            return false;
        PumpMessages(true);
    }
    return true;
}

Percentiles Summarize(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return {};
    // Both are picked by index from the sorted values: 200 samples give entries 100 and 198, so an
    // even count takes the upper of the two middle values.
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

CSessionHarness::CSessionHarness() = default;

CSessionHarness::~CSessionHarness()
{
    // A benchmark that failed leaves no debugger behind.
    if (m_perl.state() != QProcess::NotRunning) {
        m_perl.kill();
        m_perl.waitForFinished(5000);
    }
}

bool CSessionHarness::Start(const char* pszBench, const char* pszScript)
{
    Profile::SetFile(m_dir.filePath("profile.ini").toStdString());
    // This changes the process's own environment, so perl inherits it too through
    // systemEnvironment below.
    qputenv("XDG_DATA_HOME", m_dir.filePath("data").toLocal8Bit());
    SetMessageBoxHook([](const QString&, UINT, UINT) { return IDOK; });
    SetBeepHook([](UINT) {});

    QFile script(m_dir.filePath("script.pl"));
    if (!script.open(QIODevice::WriteOnly) || script.write(pszScript) < 0) {
        std::fprintf(stderr, "%s: cannot write the script\n", pszBench);
        return false;
    }
    // Closing flushes the buffered text, so perl finds the whole script on disk.
    script.close();

    m_pApp = std::make_unique<CScriptApp>();
    CCommandLine cl;
    cl.mode = CCommandLine::Mode::Listen;
    cl.strListenPath = m_dir.filePath("s");
    if (!m_pApp->InitInstance(cl)) {
        std::fprintf(stderr, "%s: cannot listen\n", pszBench);
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Perl learns here where to connect; it starts only after InitInstance has succeeded in
    // listening there.
    env.insert("PERLSCOPE_CONNECT", cl.strListenPath);
    m_perl.setProcessEnvironment(env);
    m_perl.setWorkingDirectory(m_dir.path());
    m_perl.start("perl", {"-I" PERLSCOPE_SOURCE_DIR "/perl/lib", "-d:Perlscope", "script.pl"});
    SetWaking(true);
    auto doc = [&] { return m_pApp->GetDocument(); };
    // The document is fetched anew at each test, since it may still be null early in the wait.
    if (!WaitFor([&] { return doc() && doc()->GetCurrentLine() == 1 && doc()->CanQueue(); }, 20000)) {
        std::fprintf(stderr, "%s: the debugger did not stop at the first line\n", pszBench);
        return false;
    }
    return true;
}

void CSessionHarness::SetWaking(bool bOn)
{
    if (bOn)
        m_wake.start(50);
    else
        m_wake.stop();
}

void CSessionHarness::Quit()
{
    m_pApp->GetFrame()->ExecuteCommand(ID_DEBUG_QUIT);
    // A benchmark may have turned waking off, and the deadline below depends on it. If perl
    // outlives the wait, the destructor kills it.
    SetWaking(true);
    WaitFor([&] { return m_perl.state() == QProcess::NotRunning; }, 10000);
}
