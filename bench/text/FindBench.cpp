// Find in script over the Perl corpus, line by line: our engine beside PCRE2 (with and without JIT)
// and std::regex in one run, each doing the find command's work (the text literally or as a
// pattern, optionally ignoring case; for whole words a retry one character after each match not
// bounded by non-word characters). Prints ratios of the median processor time over repetitions
// run in random order, which the machine's other load moves least.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "CorpusPath.h"
#include "text/RegExp.h"
#include "text/RegExpOps.h"
#include <benchmark/benchmark.h>
#include <pcre2.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The peers, in the columns of the ratio table.
enum Peer { kPcreJit, kPcre, kStdRegex, kPeers };

struct FindCase {
    const char* name;
    const char* text;
    bool matchCase;
    bool wholeWord;
    bool pattern;              // text is a pattern of the shared syntax, not a literal
    double target[kPeers];     // our speed relative to each peer must be at least this; 0: none
};

const FindCase kCases[] = {
    {"rare", "wantarray", true, false, false, {1.2, 1.0, 3.0}},
    {"common", "return", true, false, false, {1.2, 1.0, 3.0}},
    {"nocase", "print", false, false, false, {1.2, 0.5, 3.0}},
    {"word", "line", true, true, false, {1.2, 1.0, 3.0}},
    {"qualified", "[a-z_][a-z0-9_]*::[A-Z][A-Za-z]*", true, false, true, {0, 0.5, 1.0}},
    {"sigil", "[$@%][a-z]+[0-9]", true, false, true, {0, 0.5, 1.0}},
};

std::vector<std::string> g_lines;

bool IsWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The whole-word test of find: the characters around the match (a space beyond either end of
// the line) are not word characters.
bool IsWholeWord(const std::string& line, size_t start, size_t length)
{
    const char before = start == 0 ? ' ' : line[start - 1];
    const char after = start + length >= line.size() ? ' ' : line[start + length];
    return !IsWordChar(before) && !IsWordChar(after);
}

// Runs one engine's search over every line; find(line, col, start, length) looks for the next
// match at or after col. Returns the number of lines found.
template <typename Find>
int SearchLines(const FindCase& c, Find&& find)
{
    int found = 0;
    for (const std::string& line : g_lines) {
        size_t col = 0, start = 0, length = 0;
        while (find(line, col, start, length)) {
            if (!c.wholeWord || IsWholeWord(line, start, length)) {
                ++found;
                break;
            }
            col = start + 1;
        }
    }
    return found;
}

int FindOurs(const FindCase& c)
{
    const CRegExp re(c.pattern ? std::string(c.text) : QuoteRegExp(c.text),
                     c.matchCase ? 0 : RXO_IGNORECASE);
    return SearchLines(c, [&](const std::string& line, size_t col, size_t& start, size_t& length) {
        const CMatchResult m = RegFindFrom(line, re, static_cast<int>(col));
        if (m.GetCount() == 0)
            return false;
        start = size_t(m.GetAt(0).m_nStart);
        length = size_t(m.GetAt(0).m_nLength);
        return true;
    });
}

// PCRE2 through pcre2_match, its interpreter or (jit) the machine code pcre2_jit_compile made.
int FindPcre(const FindCase& c, bool jit)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(c.text), PCRE2_ZERO_TERMINATED,
                                     (c.pattern ? 0 : PCRE2_LITERAL) |
                                         (c.matchCase ? 0 : PCRE2_CASELESS),
                                     &error, &offset, nullptr);
    if (jit && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0) {
        std::fprintf(stderr, "PCRE2 cannot compile \"%s\" with JIT\n", c.text);
        std::exit(1);
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int found =
        SearchLines(c, [&](const std::string& line, size_t col, size_t& start, size_t& length) {
            if (col >= line.size())
                return false;
            if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), col, 0,
                            data, nullptr) < 0)
                return false;
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
            start = ov[0];
            length = ov[1] - ov[0];
            return true;
        });
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return found;
}

int FindPcreJit(const FindCase& c)
{
    return FindPcre(c, true);
}

int FindPcreInterpreter(const FindCase& c)
{
    return FindPcre(c, false);
}

int FindStdRegex(const FindCase& c)
{
    std::string pattern;
    for (const char* p = c.text; *p; ++p) {
        if (!c.pattern && std::strchr("\\^$.|?*+()[]{}/-", *p))
            pattern += '\\';
        pattern += *p;
    }
    const std::regex re(pattern, c.matchCase ? std::regex::ECMAScript
                                             : std::regex::ECMAScript | std::regex::icase);
    std::smatch m;
    return SearchLines(c, [&](const std::string& line, size_t col, size_t& start, size_t& length) {
        if (col >= line.size() ||
            !std::regex_search(line.cbegin() + std::ptrdiff_t(col), line.cend(), m, re))
            return false;
        start = col + size_t(m.position(0));
        length = size_t(m.length(0));
        return true;
    });
}

struct Engine {
    const char* name;
    int (*find)(const FindCase&);
};
// Ours first, then the peers in Peer order.
const Engine kEngines[] = {{"ours", FindOurs},
                           {"pcre2_jit", FindPcreJit},
                           {"pcre2", FindPcreInterpreter},
                           {"std_regex", FindStdRegex}};
const char* const kPeerTitles[kPeers] = {"PCRE2 JIT", "PCRE2 no-JIT", "std::regex"};

std::string BenchName(const FindCase& c, const Engine& e)
{
    return std::string("find/") + c.name + "/" + e.name;
}

// Remembers the processor time per iteration of every benchmark for the ratios: the median
// over its repetitions, or its one run without repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((median || run.run_type == Run::RT_Iteration) && run.iterations > 0)
                m_seconds[run.run_name.str()] = run.cpu_accumulated_time / double(run.iterations);
        }
    }
    double Seconds(const std::string& name) const
    {
        auto it = m_seconds.find(name);
        return it == m_seconds.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> m_seconds;
};

bool LoadLines(int& argc, char** argv)
{
    const char* path = TakeCorpusPath(argc, argv);
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        g_lines.push_back(line);
    if (g_lines.empty()) {
        std::fprintf(stderr, "No corpus at %s: give --corpus=FILE or set PERLSCOPE_CORPUS "
                             "(bench/corpus/make-corpus.pl writes one)\n", path);
        return false;
    }
    std::printf("corpus %s: %zu lines\n", path, g_lines.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!LoadLines(argc, argv))
        return 1;
    // The engines must agree on what they find before their times mean anything.
    for (const FindCase& c : kCases) {
        const int ours = FindOurs(c), jit = FindPcreJit(c), pcre = FindPcreInterpreter(c),
                  stdre = FindStdRegex(c);
        std::printf("%-9s %s\"%s\"%s%s: %d lines (PCRE2 JIT %d, PCRE2 %d, std::regex %d)\n",
                    c.name, c.pattern ? "pattern " : "", c.text,
                    c.matchCase ? "" : " ignoring case", c.wholeWord ? " whole word" : "", ours,
                    jit, pcre, stdre);
        if (ours != jit || ours != pcre || ours != stdre) {
            std::fprintf(stderr, "the engines disagree on case %s\n", c.name);
            return 1;
        }
    }
    for (const FindCase& c : kCases) {
        for (const Engine& e : kEngines) {
            benchmark::RegisterBenchmark(BenchName(c, e).c_str(), [&c, &e](benchmark::State& state) {
                for (auto _ : state)
                    benchmark::DoNotOptimize(e.find(c));
                state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(g_lines.size()));
            })->Unit(benchmark::kMillisecond);
        }
    }
    // Without repetitions asked for, three in random order, reported as their statistics.
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (int i = 1; i < argc; ++i)
        repetitions = repetitions || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    char repeat[] = "--benchmark_repetitions=3";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (!repetitions)
        args.insert(args.begin() + 1, {repeat, interleave, aggregates});
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    // Colours only on a terminal.
    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nspeed of ours relative to each peer (peer's time / our time; above 1 = faster)\n");
    std::printf("%-10s", "case");
    for (const char* title : kPeerTitles)
        std::printf(" %13s %-11s", title, "target");
    std::printf("\n");
    for (const FindCase& c : kCases) {
        const double ours = reporter.Seconds(BenchName(c, kEngines[0]));
        if (ours <= 0)
            continue;   // filtered out of this run
        std::printf("%-10s", c.name);
        for (int peer = 0; peer < kPeers; ++peer) {
            const double theirs = reporter.Seconds(BenchName(c, kEngines[peer + 1]));
            if (theirs <= 0)
                std::printf(" %13s %-11s", "n/a", "");
            else if (c.target[peer] <= 0)
                std::printf(" %12.2fx %-11s", theirs / ours, "");
            else
                std::printf(" %12.2fx >=%.1f %-5s", theirs / ours, c.target[peer],
                            theirs / ours >= c.target[peer] ? "ok" : "MISS");
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
