// The agreement report: our runs and the oracle's verdicts compared character by character (the
// first byte of each UTF-8 sequence; blanks are not counted), tallied by the oracle's category.
#include "ColourAgreement.h"
#include "KateTrace.h"
#include "OracleStyles.h"
#include "colour/PerlColorizer.h"
#include <QDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

// Compares the colourer's category for each counted character with the one the oracle's trace
// stands for. ReadKateTrace supplies the fragments, MapOracleLine turns them into a wanted
// category per byte, and the tallies are printed once all lines are done. The lines must be taken
// in order, because the carry brings open constructs and skipped stretches from one line to the
// next. When the carry asks for a restart, the oracle is run again on the remaining lines. The
// names here are indexed by category number, so their order must follow that of the categories.
const char* const kNames[ccCount] = {"text", "line numbers", "list", "comment", "keyword", "single-quoted",
                                     "double-quoted", "command", "match", "substitute", "translate"};

// The tally of one sort of disagreement; the map's key holds its description, and only the first
// occurrence sets the position.
struct Kind {
    long nCount = 0;
    int nLine = 0;       // 1-based, of the first example
    size_t nByte = 0;    // where in it
};

// The line with the byte marked, shortened around it.
std::string Example(std::string_view line, size_t at)
{
    // For at = 100 the excerpt holds bytes 60 to 99, the mark, then bytes 100 to 139; for at = 10
    // it starts at the line's first byte.
    const size_t from = at > 40 ? at - 40 : 0;
    std::string s(line.substr(from, at - from));
    s += "\xc2\xbb";   // a mark before the byte
    s += line.substr(at, 40);
    for (char& c : s)
        if (c == '\t')
            c = ' ';
    return s;
}

} // namespace

// The report is printed only after the loop, so a run of the oracle that fails midway leaves just
// its own message and no partial figures.
bool ReportOracleAgreement(const CLineStore& lines, const std::string& path, const std::vector<std::string>& keywords)
{
    // The oracle's lines from line nBase on; it is run afresh from a later line where it went
    // wrong for the rest of the file.
    std::vector<KateLine> kate;
    int nBase = 0, nRestarts = 0;
    const int n = lines.GetLineCount();
    // Replaces kate with a trace that begins at line `from`, and moves nBase to match. The whole
    // file is read from its own path; a later start needs a copy of the remaining lines.
    auto runOracle = [&](int from) {
        std::string file = path, strError;
        QTemporaryFile rest(QDir::tempPath() + "/perlscope-oracle-XXXXXX.pl");
        // The temporary file is removed when this object goes out of scope, which is after
        // ReadKateTrace has finished with it.
        if (from > 0) {
            if (!rest.open()) {
                std::printf("oracle agreement: n/a (no temporary file)\n");
                return false;
            }
            for (int i = from; i < n; ++i) {
                const std::string_view s = lines.GetLine(i);
                rest.write(s.data(), static_cast<qint64>(s.size()));
                rest.write("\n", 1);
            }
            rest.close();
            file = rest.fileName().toStdString();
        }
        const bool bRead = ReadKateTrace(file, kate, strError);
        // The main loop indexes kate for every line up to n, so a short trace must be refused:
        // with 100 lines and a start at 40, at least 60 are needed.
        if (bRead && static_cast<int>(kate.size()) < n - from)
            strError = "the oracle gave fewer lines than the file has";
        if (!strError.empty())
            std::printf("oracle agreement: n/a (%s)\n", strError.c_str());
        nBase = from;
        return strError.empty();
    };
    if (!runOracle(0))
        return false;

    CPerlColorizer colorizer;
    ColorTable fore {}, back {};
    for (int i = 0; i < ccCount; ++i)
        fore[size_t(i)] = RGB(i, 0, 0);
    colorizer.SetColors(fore, back);
    for (const std::string& k : keywords)
        colorizer.AddKeyword(k);
    CLineRuns runs;
    colorizer.Colorize(lines, runs);
    // The transparent comparison lets a string_view be looked up without building a string.
    const std::set<std::string, std::less<>> keywordSet(keywords.begin(), keywords.end());
    auto isKeyword = [&](std::string_view w) { return keywordSet.find(w) != keywordSet.end(); };

    long total[ccCount] = {}, agreed[ccCount] = {};
    std::vector<long> noVerdict(OracleNoVerdictReasons().size(), 0);
    std::map<std::string, Kind> kinds;
    long nContinued = 0, nContinuedAgreed = 0;
    OracleCarry carry;
    OracleLine verdict;
    std::vector<int> ours;
    for (int i = 0; i < n; ++i) {
        const std::string_view s = lines.GetLine(i);
        // Bytes that no run covers count as plain text.
        ours.assign(s.size(), ccText);
        size_t at = 0;
        for (size_t k = 0; k < runs.GetRunCount(i); ++k) {
            const size_t len = runs.GetRunLength(i, k);
            // Runs carry only lengths and lie end to end: lengths 3 and 5 fill bytes 0 to 2 and 3
            // to 7.
            std::fill(ours.begin() + static_cast<ptrdiff_t>(at), ours.begin() + static_cast<ptrdiff_t>(at + len),
                      runs.GetRunCategory(i, k));
            at += len;
        }
        // Taken before MapOracleLine updates the carry. It is negative when the line does not
        // begin inside a construct or lies in a skipped stretch.
        const int nOpenBefore = carry.bSkipping ? -1 : carry.nOpen;
        // The trace counts from the last restart: with nBase at 40, line index 42 is kate[2].
        const size_t k = size_t(i - nBase);
        // The following line is passed too, because an opening delimiter at the end of this one
        // takes its category from the construct that starts there.
        MapOracleLine(s, kate[k], i + 1 < n ? &kate[k + 1] : nullptr, carry, isKeyword, verdict);

        bool bFirst = true;
        for (size_t b = 0; b < s.size(); ++b) {
            const unsigned char c = static_cast<unsigned char>(s[b]);
            if (c == ' ' || c == '\t' || (c & 0xC0) == 0x80)
                continue;
            const int want = verdict.categories[b];
            // Characters without a verdict count neither for nor against us, but they do use up
            // the line's first place, so a later character is not mistaken for it.
            if (want < 0) {
                ++noVerdict[size_t(verdict.reasons[b])];
                bFirst = false;
                continue;
            }
            // Only the first counted character of a line tells whether a construct was carried
            // over from the line before.
            if (bFirst && nOpenBefore >= 0) {
                ++nContinued;
                nContinuedAgreed += ours[b] == want;
            }
            bFirst = false;
            ++total[want];
            if (ours[b] == want) {
                ++agreed[want];
                continue;
            }
            // The key joins both categories with the oracle's format and context, so disagreements
            // with one likely cause fall together.
            std::string key = std::string("oracle ") + kNames[want] + ", ours " + kNames[ours[b]];
            if (verdict.fragments[b] >= 0) {
                const KateFragment& f = kate[k].fragments[size_t(verdict.fragments[b])];
                key += " | " + f.strFormat + " in " + f.strContext;
            }
            Kind& kind = kinds[key];
            if (kind.nCount++ == 0) {
                kind.nLine = i + 1;
                kind.nByte = b;
            }
        }
        // This waits until the line is tallied, since a new run replaces kate. The carry is reset
        // because the fresh run knows nothing of earlier lines; after the last line there is
        // nothing to rerun.
        if (carry.bRestart && i + 1 < n) {
            if (!runOracle(i + 1))
                return false;
            carry = OracleCarry();
            ++nRestarts;
        }
    }

    std::printf("\noracle agreement: kate-syntax-highlighter's Perl definition, its contexts mapped onto our\n"
                "categories in bench/colour/OracleStyles.cpp; non-blank characters\n");
    std::printf("  %-15s %10s %10s\n", "category", "characters", "agreed");
    long all = 0, allAgreed = 0;
    for (int c = 0; c < ccCount; ++c) {
        // Skipping empty categories also keeps the percentage from dividing by zero.
        if (total[c] == 0)
            continue;
        std::printf("  %-15s %10ld %9.2f%%\n", kNames[c], total[c], 100.0 * double(agreed[c]) / double(total[c]));
        all += total[c];
        allAgreed += agreed[c];
    }
    std::printf("  %-15s %10ld %9.2f%%  (target >= 97)\n", "all", all, all ? 100.0 * double(allAgreed) / double(all) : 0.0);
    for (size_t r = 0; r < noVerdict.size(); ++r)
        if (noVerdict[r])
            std::printf("  no verdict on %ld characters: %s\n", noVerdict[r], OracleNoVerdictReasons()[r].c_str());
    std::printf("  the oracle was run afresh %d times from the line after one where it went wrong\n", nRestarts);
    std::printf("  lines the oracle starts inside a string, pattern or here-document: %ld, coloured so by us: %ld\n",
                nContinued, nContinuedAgreed);

    std::vector<std::pair<std::string, Kind>> sorted(kinds.begin(), kinds.end());
    // The most frequent kinds come first; kinds with equal counts may come in either order.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second.nCount > b.second.nCount; });
    std::printf("  disagreements by kind (%zu kinds), each with its first example (\xc2\xbb marks the character):\n",
                sorted.size());
    const size_t shown = std::min<size_t>(sorted.size(), 40);
    for (size_t k = 0; k < shown; ++k) {
        const Kind& kind = sorted[k].second;
        std::printf("  %7ld  %s\n           line %d: %s\n", kind.nCount, sorted[k].first.c_str(), kind.nLine,
                    Example(lines.GetLine(kind.nLine - 1), kind.nByte).c_str());
        for (int i = kind.nLine - 1; i >= 0 && i >= kind.nLine - 5; --i) {
            if (const char* what = KnownOracleMisreading(lines.GetLine(i))) {
                std::printf("           the oracle is wrong here (line %d): %s\n", i + 1, what);
                break;
            }
        }
    }
    return true;
}
