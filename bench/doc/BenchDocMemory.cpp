// bench_doc_memory: what a script document costs for the corpus: the time to load it by name
// (read, split into lines, colour with the default keywords), and the heap it then holds for
// lines plus runs, per line and as a multiple of the file's size (target: at most 4).
// The corpus is the file named by --corpus=PATH or $PERLSCOPE_CORPUS, else the build's corpus.pl.
#include "BenchCorpus.h"
#include "doc/ScriptDoc.h"
#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>

namespace {

size_t HeapInUse() { return mallinfo2().uordblks; }

// A document holding the corpus, loaded the way the debugger has it loaded.
std::unique_ptr<CScriptDoc> LoadDocument()
{
    auto pDoc = std::make_unique<CScriptDoc>();
    pDoc->SetBaseDirectory("/");
    pDoc->SetScriptName(Corpus().path);
    pDoc->FinishColouring();   // the whole file's runs, not only the first page's
    return pDoc;
}

void BM_LoadDocument(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<CScriptDoc> pDoc = LoadDocument();
        benchmark::DoNotOptimize(pDoc->GetLineCount());
        state.PauseTiming();
        pDoc.reset();
        state.ResumeTiming();
    }
    SetLineCounters(state);

    // The heap the document keeps, measured around one load outside the timing.
    malloc_trim(0);
    const size_t before = HeapInUse();
    std::unique_ptr<CScriptDoc> pDoc = LoadDocument();
    const size_t held = HeapInUse() - before;
    const double lines = pDoc->GetLineCount();
    state.counters["heap_bytes_per_line"] = double(held) / lines;
    state.counters["heap_per_file_byte"] = double(held) / double(Corpus().nFileSize);
    state.counters["own_bytes_per_line"] = double(pDoc->GetMemoryUsage()) / lines;
}

BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!LoadCorpus(argc, argv))
        return 1;
    UseOffscreenPlatform();
    QGuiApplication app(argc, argv);
    CBenchSettings settings;

    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double perByte = reporter.Counter("BM_LoadDocument", "heap_per_file_byte");
    const double perLine = reporter.Counter("BM_LoadDocument", "heap_bytes_per_line");
    if (perByte > 0)
        std::printf("%-45s %8.2f  (target <= 4), %.1f bytes per line, file %.1f bytes per line\n",
                    "document heap / file size", perByte, perLine,
                    double(Corpus().nFileSize) / Corpus().lines.GetLineCount());
    return 0;
}
