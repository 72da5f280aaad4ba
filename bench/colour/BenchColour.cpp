// bench_colour: how fast the Perl colourer colours a corpus of Perl code, against two peers run
// on the same corpus in the same run: a one-pass table lookup over the same bytes (the floor no
// colourer can beat) and kate-syntax-highlighter with its Perl definition (a separate process,
// timed from start to exit, writing ANSI text to /dev/null). Prints the ratios at the end, then
// how far our colouring agrees with that peer's (ColourAgreement.h).
// The corpus is the file named by --corpus=PATH or $PERLSCOPE_CORPUS, else the build's corpus.pl.
#include "BenchCorpus.h"
#include "ColourAgreement.h"
#include "colour/PerlColorizer.h"
#include "colour/PerlSyntax.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void BM_TableLookupFloor(benchmark::State& state)
{
    const CLineStore& lines = Corpus().lines;
    for (auto _ : state) {
        unsigned acc = 0;
        for (int i = 0; i < lines.GetLineCount(); ++i)
            for (char c : lines.GetLine(i))
                acc += s_charClass[static_cast<unsigned char>(c)];
        benchmark::DoNotOptimize(acc);
    }
    SetLineCounters(state);
}

void BM_Colorize(benchmark::State& state)
{
    const CLineStore& lines = Corpus().lines;
    CPerlColorizer colorizer;
    ColorTable fore {}, back {};
    for (int i = 0; i < ccCount; ++i) {
        fore[size_t(i)] = RGB(20 * i, 0, 0);
        back[size_t(i)] = RGB(255, 255, 255);
    }
    colorizer.SetColors(fore, back);
    for (const std::string& k : BenchKeywords())
        colorizer.AddKeyword(k);
    CLineRuns runs;
    for (auto _ : state) {
        colorizer.Colorize(lines, runs);
        benchmark::DoNotOptimize(runs.GetRunCount(lines.GetLineCount() - 1));
    }
    SetLineCounters(state);
    size_t total = 0;
    for (int i = 0; i < runs.GetLineCount(); ++i)
        total += runs.GetRunCount(i);
    state.counters["runs_per_line"] = double(total) / lines.GetLineCount();
}

// One run of the peer: the process from spawn to exit.
void BM_KateSyntaxHighlighter(benchmark::State& state)
{
    const std::string path = Corpus().path;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"kate-syntax-highlighter", "-s", "Perl", "-f", "ansi", path.c_str(), nullptr};
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        int status = 0;
        if (err == 0)
            waitpid(pid, &status, 0);
        const auto t1 = std::chrono::steady_clock::now();
        posix_spawn_file_actions_destroy(&actions);
        if (err != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("kate-syntax-highlighter did not run (package libkf5syntaxhighlighting-tools)");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    SetLineCounters(state);
}

BENCHMARK(BM_TableLookupFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colorize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KateSyntaxHighlighter)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!LoadCorpus(argc, argv))
        return 1;
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("colouring speed / kate-syntax-highlighter", "BM_Colorize", "BM_KateSyntaxHighlighter",
                        ">= 50");
    reporter.PrintRatio("colouring speed / table-lookup floor", "BM_Colorize", "BM_TableLookupFloor", ">= 0.1");
    ReportOracleAgreement(Corpus().lines, Corpus().path, BenchKeywords());
    return 0;
}
