// The document benchmarks' shared corpus, keyword list, settings store, counters and ratio reporter.
#include "BenchCorpus.h"
#include "CorpusPath.h"
#include "platform/Profile.h"
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
BenchCorpus s_corpus;
}

bool LoadCorpus(int& argc, char** argv)
{
    const char* path = TakeCorpusPath(argc, argv);
    struct stat st {};
    if (!path || !*path || ::stat(path, &st) != 0 || !s_corpus.lines.ReadFile(path) ||
        s_corpus.lines.GetLineCount() == 0) {
        std::fprintf(stderr, "No corpus: give --corpus=FILE or set PERLSCOPE_CORPUS "
                             "(bench/corpus/make-corpus.pl writes one)\n");
        return false;
    }
    if (BenchKeywords().empty()) {
        std::fprintf(stderr, "No keywords in %s\n", PERLSCOPE_KEYWORD_FILE);
        return false;
    }
    s_corpus.path = path;
    s_corpus.nFileSize = static_cast<size_t>(st.st_size);
    std::printf("corpus %s: %d lines, %zu bytes; %zu keywords\n", path, s_corpus.lines.GetLineCount(),
                s_corpus.nFileSize, BenchKeywords().size());
    return true;
}

const BenchCorpus& Corpus() { return s_corpus; }

const std::vector<std::string>& BenchKeywords()
{
    static const std::vector<std::string> words = [] {
        CSettings settings;
        settings.LoadKeywordFile(PERLSCOPE_KEYWORD_FILE);
        return settings.m_keywords;
    }();
    return words;
}

void UseOffscreenPlatform()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

CBenchSettings::CBenchSettings()
{
    Profile::SetFile(m_profileDir.filePath("bench.ini").toStdString());
    m_pSettings = std::make_unique<CSettings>();
    m_pSettings->SetSyntaxColoring(true);
    m_pSettings->m_keywords = BenchKeywords();
    SetAppSettings(m_pSettings.get());
}

CBenchSettings::~CBenchSettings()
{
    SetAppSettings(nullptr);
    Profile::SetFile("");
}

void SetLineCounters(benchmark::State& state)
{
    const double lines = s_corpus.lines.GetLineCount();
    const double bytes = static_cast<double>(s_corpus.nFileSize);
    state.counters["lines_per_s"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes_per_s"] = benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate,
                                                       benchmark::Counter::kIs1024);
}

CRatioReporter::CRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void CRatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& r : runs) {
        if (r.error_occurred || r.run_type != Run::RT_Iteration)
            continue;
        const std::string name = r.benchmark_name();
        m_realTime[name] = r.real_accumulated_time / double(r.iterations);
        for (const auto& [key, counter] : r.counters)
            m_counters[name][key] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
}

void CRatioReporter::PrintRatio(const char* what, const char* fast, const char* slow, const char* target) const
{
    auto find = [this](const char* prefix) -> double {
        for (const auto& [name, t] : m_realTime)
            if (name.rfind(prefix, 0) == 0)
                return t;
        return -1;
    };
    const double tFast = find(fast), tSlow = find(slow);
    if (tFast <= 0 || tSlow <= 0)
        std::printf("%-45s n/a (a benchmark did not run)\n", what);
    else
        std::printf("%-45s %8.2f  (target %s)\n", what, tSlow / tFast, target);
}

double CRatioReporter::Counter(const char* name, const char* counter) const
{
    for (const auto& [n, counters] : m_counters) {
        if (n.rfind(name, 0) != 0)
            continue;
        auto it = counters.find(counter);
        if (it != counters.end())
            return it->second;
    }
    return -1;
}
