// Find in script over the Perl corpus, line by line, with our engine beside PCRE2 (interpreter,
// no JIT) and std::regex in the same run. Every engine does the same work as the find command:
// the search text taken literally, optionally ignoring case, and for whole words a retry one
// character after each match that is not bounded by non-word characters. Prints the ratios.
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

struct FindCase {
    const char* name;
    const char* text;
    bool matchCase;
    bool wholeWord;
    double pcreTarget;   // our speed relative to PCRE2 without JIT must be at least this
};

const FindCase kCases[] = {
    {"rare", "wantarray", true, false, 1.0},
    {"common", "return", true, false, 1.0},
    {"nocase", "print", false, false, 0.5},
    {"word", "line", true, true, 1.0},
};
constexpr double kStdRegexTarget = 3.0;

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
    const CRegExp re(QuoteRegExp(c.text), c.matchCase ? 0 : RXO_IGNORECASE);
    return SearchLines(c, [&](const std::string& line, size_t col, size_t& start, size_t& length) {
        const CMatchResult m = RegFindFrom(line, re, static_cast<int>(col));
        if (m.GetCount() == 0)
            return false;
        start = size_t(m.GetAt(0).m_nStart);
        length = size_t(m.GetAt(0).m_nLength);
        return true;
    });
}

int FindPcre(const FindCase& c)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(c.text), PCRE2_ZERO_TERMINATED,
                                     PCRE2_LITERAL | (c.matchCase ? 0 : PCRE2_CASELESS), &error,
                                     &offset, nullptr);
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

int FindStdRegex(const FindCase& c)
{
    std::string pattern;
    for (const char* p = c.text; *p; ++p) {
        if (std::strchr("\\^$.|?*+()[]{}/-", *p))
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
const Engine kEngines[] = {{"ours", FindOurs}, {"pcre2", FindPcre}, {"std_regex", FindStdRegex}};

std::string BenchName(const FindCase& c, const Engine& e)
{
    return std::string("find/") + c.name + "/" + e.name;
}

// Remembers the time per iteration of every benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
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
        const int ours = FindOurs(c), pcre = FindPcre(c), stdre = FindStdRegex(c);
        std::printf("%-7s \"%s\"%s%s: %d lines (PCRE2 %d, std::regex %d)\n", c.name, c.text,
                    c.matchCase ? "" : " ignoring case", c.wholeWord ? " whole word" : "", ours,
                    pcre, stdre);
        if (ours != pcre || ours != stdre) {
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
    benchmark::Initialize(&argc, argv);
    // Colours only on a terminal.
    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nspeed of ours relative to each peer (peer's time / our time; above 1 = faster)\n");
    std::printf("%-8s %14s %8s %14s %8s\n", "case", "PCRE2 no-JIT", "target", "std::regex", "target");
    for (const FindCase& c : kCases) {
        const double ours = reporter.Seconds(BenchName(c, kEngines[0]));
        const double pcre = reporter.Seconds(BenchName(c, kEngines[1]));
        const double stdre = reporter.Seconds(BenchName(c, kEngines[2]));
        if (ours <= 0 || pcre <= 0 || stdre <= 0)
            continue;   // filtered out of this run
        const double rp = pcre / ours, rs = stdre / ours;
        std::printf("%-8s %13.2fx %5s%.1f %s %12.2fx %5s%.1f %s\n", c.name, rp, ">=", c.pcreTarget,
                    rp >= c.pcreTarget ? "ok  " : "MISS", rs, ">=", kStdRegexTarget,
                    rs >= kStdRegexTarget ? "ok" : "MISS");
    }
    benchmark::Shutdown();
    return 0;
}
