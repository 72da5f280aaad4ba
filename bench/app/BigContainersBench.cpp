// bench_big_containers: what large containers shown in the expression lists add to a stop, with
// the real window: the application listening in this process, `perl -d:Perlscope` stepping a
// loop below a 1 000 000-element array and a 1 000 000-key hash. Two kinds of stop, taken in
// turn in the same run so that both see the same machine: the Variables list showing @big, %big
// and the loop counter $i, and all three lists empty. The Variables list holds the variables of
// the lines around the stop: its "lines before" setting reaches up to the containers, or is 0,
// and the loop's own lines name nothing; the Global expressions list is emptied of its defaults.
// When the kind changes the debugger is first given the new request and evaluates it (not
// timed), so that every timed stop is a steady one: its values come with the stop and nothing
// is asked again.
// Prints for each kind the whole stop (from the step queued until the window is ready: median
// and 99th percentile) and the processor time per stop of both processes, then the difference
// against its target: at most 2 ms more, at the median, with the containers shown.
// Usage: bench_big_containers [STOPS] (default 500 of each kind).
#include "SessionHarness.h"
#include "app/MainFrame.h"
#include "app/ScriptApp.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "platform/MessagePump.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include "views/ExprListView.h"
#include "views/ViewUtil.h"
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr char kScript[] = "my @big = (1 .. 1_000_000);\n"
                           "my %big;\n"
                           "@big{1 .. 1_000_000} = ();\n"
                           "for (my $i = 0; ; $i++) {\n"
                           "    1;\n"
                           "    1;\n"
                           "}\n";
constexpr int kLoopLine = 5;           // the loop's first statement; the steps stop at 5 and 6
constexpr int kContainerSize = 1000000;   // the script's @big and %big
constexpr double kTargetMs = 2.0;      // the most the containers may add to the median stop
constexpr int kWarmUpStops = 20;       // of each kind, before the measured ones

struct CKind {
    const char* pszTitle;
    int nLinesBefore;                  // the Variables list's lines before the stop (none after)
    std::vector<std::string> names;    // the Variables list's expressions at the loop's lines
    std::vector<double> wallMs;        // whole stops
    std::vector<size_t> valueBytes;    // the lengths of the values the last stop showed
    double guiCpuMs = 0, perlCpuMs = 0;   // over the measured stops
};

CExprListView* FindList(UINT nID)
{
    return dynamic_cast<CExprListView*>(FindFrameWindow(nID));
}

// Makes the window's lists those of kind and waits until the debugger holds their request and
// has evaluated it: the watches command, then an evaluation, whose reply the debugger can only
// give after it (it serves its commands in order).
bool SwitchTo(CScriptDoc& doc, const CKind& kind)
{
    GetAppSettings()->SetAutoLines(kind.nLinesBefore, 0);
    doc.UpdateWatches();
    return doc.SendAndWait(std::string(DBG_EVAL_PREFIX) + "1") && !doc.WaitReply().empty();
}

// What the lists show after a stop of kind, and that the stop was a steady one; empty when so.
std::string CheckLists(const CScriptDoc& doc, const CKind& kind)
{
    CExprListView* pWatch = FindList(IDC_WATCH_LIST);
    CExprListView* pAuto = FindList(IDC_AUTO_LIST);
    CExprListView* pGlobal = FindList(IDC_GLOBAL_LIST);
    if (!pWatch || !pAuto || !pGlobal)
        return "the window has not its three expression lists";
    if (!pWatch->GetNames().empty() || !pGlobal->GetNames().empty())
        return "the Watch or the Global expressions list is not empty";
    if (pAuto->GetNames() != kind.names)
        return "the Variables list does not show what was meant";
    if (pAuto->IsStale() || !doc.GetCommand().empty())
        return "the stop had the lists asked again";
    const std::vector<std::string>& values = pAuto->GetValues();
    for (size_t i = 0; i < kind.names.size(); ++i)
        if (i >= values.size() || values[i].empty())
            return "a value of the Variables list did not come with the stop";
    return {};
}

// One step of kind timed until the window is ready, with the processor time both processes
// used for it (what the stop posted, the lists' repaint among it, handled before it is read).
bool TimeStop(CSessionHarness& session, CKind& kind, bool bMeasured)
{
    CScriptDoc& doc = *session.GetApp().GetDocument();
    CMainFrame& frame = *session.GetApp().GetFrame();
    const int nBefore = doc.GetCurrentLine();
    const double gui0 = CpuMs(getpid()), perl0 = CpuMs(session.GetPerlPid());
    QElapsedTimer t;
    t.start();
    frame.ExecuteCommand(ID_DEBUG_EXEC_3);
    if (!WaitFor([&] { return doc.GetCurrentLine() != nBefore && doc.CanQueue() && !frame.HasDeferredUpdates(); },
                 10000)) {
        std::fprintf(stderr, "bench_big_containers: a step did not end\n");
        return false;
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    PumpMessages(false);
    const double gui1 = CpuMs(getpid()), perl1 = CpuMs(session.GetPerlPid());
    const std::string strFault = CheckLists(doc, kind);
    if (!strFault.empty()) {
        std::fprintf(stderr, "bench_big_containers: %s (%s)\n", strFault.c_str(), kind.pszTitle);
        return false;
    }
    kind.valueBytes.clear();
    for (const std::string& value : FindList(IDC_AUTO_LIST)->GetValues())
        kind.valueBytes.push_back(value.size());
    if (bMeasured) {
        kind.wallMs.push_back(ms);
        kind.guiCpuMs += gui1 - gui0;
        kind.perlCpuMs += perl1 - perl0;
    }
    return true;
}

void PrintKind(const CKind& kind, const Percentiles& p)
{
    const double n = double(kind.wallMs.size());
    std::printf("  %-46s median %7.3f ms, p99 %7.3f ms; processor time per stop: GUI %.3f ms, perl %.3f ms\n",
                (std::string(kind.pszTitle) + ":").c_str(), p.median, p.p99, kind.guiCpuMs / n, kind.perlCpuMs / n);
}
}

int main(int argc, char** argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    CSessionHarness session;
    if (!session.Start("bench_big_containers", kScript))
        return 1;
    CScriptDoc& doc = *session.GetApp().GetDocument();
    CMainFrame& frame = *session.GetApp().GetFrame();
    // Down to the loop, the containers filled on the way.
    while (doc.GetCurrentLine() < kLoopLine) {
        const int nBefore = doc.GetCurrentLine();
        frame.ExecuteCommand(ID_DEBUG_EXEC_3);
        if (!WaitFor([&] { return doc.GetCurrentLine() != nBefore && doc.CanQueue(); }, 60000)) {
            std::fprintf(stderr, "bench_big_containers: the debugger did not reach the loop\n");
            return 1;
        }
    }

    // The Global expressions list's default special variables go, as a user deletes them; the
    // Watch list of a new profile is empty.
    GetAppSettings()->GetGlobalList().clear();
    CKind empty{"stop with empty lists", 0, {}, {}, {}};
    // From either loop line, kLoopLine lines before reach line 1.
    CKind big{"stop with the Variables list @big %big $i", kLoopLine, {"@big", "%big", "$i"}, {}, {}};
    const int nStops = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 500;
    const CKind* pCurrent = nullptr;
    for (int i = 0; i < kWarmUpStops + nStops; ++i) {
        // empty, big, big, empty, empty, ...: each kind as often right after a switch as after a
        // stop of its own kind.
        for (CKind* pKind : i % 2 ? std::vector<CKind*>{&big, &empty} : std::vector<CKind*>{&empty, &big}) {
            if (pKind != pCurrent && !SwitchTo(doc, *pKind)) {
                std::fprintf(stderr, "bench_big_containers: the debugger did not take the lists' request\n");
                return 1;
            }
            pCurrent = pKind;
            if (!TimeStop(session, *pKind, i >= kWarmUpStops))
                return 1;
        }
    }

    const Percentiles pEmpty = Summarize(empty.wallMs), pBig = Summarize(big.wallMs);
    std::printf("whole stop (until the window is ready), %d stops of each kind taken in turn; "
                "@big of %d elements, %%big of %d keys:\n", nStops, kContainerSize, kContainerSize);
    PrintKind(empty, pEmpty);
    PrintKind(big, pBig);
    const double n = double(nStops);
    std::printf("  the containers shown add: median %+.3f ms, p99 %+.3f ms; processor time per stop GUI %+.3f ms, "
                "perl %+.3f ms\n", pBig.median - pEmpty.median, pBig.p99 - pEmpty.p99,
                (big.guiCpuMs - empty.guiCpuMs) / n, (big.perlCpuMs - empty.perlCpuMs) / n);
    if (big.valueBytes.size() == 3)
        std::printf("  the values shown: @big %zu bytes, %%big %zu bytes, $i %zu bytes\n", big.valueBytes[0],
                    big.valueBytes[1], big.valueBytes[2]);
    const double more = pBig.median - pEmpty.median;
    std::printf("  target: a median stop at most %.1f ms more with them shown (%+.3f ms, %s)\n", kTargetMs, more,
                more <= kTargetMs ? "met" : "MISSED");
    session.Quit();
    return 0;
}
