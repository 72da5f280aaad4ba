// What the document benchmarks share: the corpus of Perl code they all work on, the keyword
// list they colour with, the settings store of those that open it in a document, per-line
// counters, and a reporter that remembers each benchmark's time
// so that the ratios against the peers of the same run can be printed at the end.
#pragma once
#include "text/LineStore.h"
#include "settings/Settings.h"
#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct BenchCorpus {
    std::string path;
    size_t nFileSize = 0;
    CLineStore lines;
};
// Reads the corpus named by --corpus=PATH (taken out of argv), $PERLSCOPE_CORPUS or the one the
// build makes; false with a message on stderr when there is none.
bool LoadCorpus(int& argc, char** argv);
const BenchCorpus& Corpus();
// The program's default keyword file, read as the settings store reads it.
const std::vector<std::string>& BenchKeywords();
// The offscreen platform unless $QT_QPA_PLATFORM names one; before the application exists.
void UseOffscreenPlatform();

// A private profile (loading a script selects and stores its per-file state there) and a
// settings store that colours with the default keywords, the application's store while it lives.
class CBenchSettings {
public:
    CBenchSettings();
    // Leaves the application without a store and the profile unset before both go.
    ~CBenchSettings();
    CSettings& Settings() { return *m_pSettings; }

private:
    QTemporaryDir m_profileDir;
    std::unique_ptr<CSettings> m_pSettings;   // made once the profile is in place
};

// lines_per_s and bytes_per_s for one pass over the corpus per iteration.
void SetLineCounters(benchmark::State& state);

class CRatioReporter : public benchmark::ConsoleReporter {
public:
    // In colour only on a terminal, so that logs and pipes get plain text.
    CRatioReporter();
    void ReportRuns(const std::vector<Run>& runs) override;
    // Prints how many times faster benchmark `fast` ran than `slow` (time of slow / time of fast),
    // with the target for the reader.
    void PrintRatio(const char* what, const char* fast, const char* slow, const char* target) const;
    // The value of a counter of one benchmark, or -1.
    double Counter(const char* name, const char* counter) const;

private:
    std::map<std::string, double> m_realTime;   // seconds per iteration
    std::map<std::string, std::map<std::string, double>> m_counters;
};
