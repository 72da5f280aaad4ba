// CSessionHarness: the application listening in this process, with a profile of its own, and
// `perl -d:Perlscope` on a given script connected to it, stopped at its first line; for the
// benchmarks of the debug session. Also what they share to measure: a whole process's processor
// time, a wait that serves the window's events, the median and the 99th percentile.
// The QApplication is the caller's, made before the harness.
#pragma once
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class CScriptApp;

// Processor time of a whole process in milliseconds: its CPU-time clock counts every thread,
// those that have ended too. -1 when it cannot be read.
double CpuMs(qint64 pid);
// Serves the window's events until cond holds (true) or nMs have passed (false).
bool WaitFor(const std::function<bool()>& cond, int nMs);

struct Percentiles {
    double median = 0, p99 = 0;
};
Percentiles Summarize(std::vector<double> ms);

class CSessionHarness {
public:
    CSessionHarness();
    ~CSessionHarness();
    CSessionHarness(const CSessionHarness&) = delete;
    CSessionHarness& operator=(const CSessionHarness&) = delete;

    // Writes pszScript to a file of the temporary folder, starts the application listening and
    // the debugger on the script, and waits (20 s at most) until it has stopped at line 1 and
    // the channel is free. False, with the reason on stderr prefixed by pszBench, when not.
    bool Start(const char* pszBench, const char* pszScript);
    CScriptApp& GetApp() { return *m_pApp; }
    qint64 GetPerlPid() const { return m_perl.processId(); }
    // The waits check their deadlines at least every 50 ms: coarse, so that the window sleeps
    // between the debugger's requests as it does in use, instead of being kept awake. On from
    // Start; off lets the window sleep until something arrives.
    void SetWaking(bool bOn);
    // Sends Quit and waits (10 s at most) until the debugger has ended.
    void Quit();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CScriptApp> m_pApp;
    QProcess m_perl;
    QTimer m_wake;
};
