// Tests of the colourer: golden files of tagged runs (tests/colour/colour/*.pl against *.runs),
// and a comparison with the keyword rules applied literally (each keyword searched on its own
// and spliced in with InsertColorRun, then the colourer's tokens laid over) over the golden files
// and over generated lines, and the state that carries from line to line.
// Set PERLSCOPE_UPDATE_COLOUR_REFERENCES=1 to rewrite the references instead of comparing.
#include "colour/PerlColorizer.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* const kTags[ccCount] = {"tx", "ln", "ls", "co", "kw", "sq", "dq", "cm", "ma", "su", "tr"};

// Every category its own foreground; the backgrounds are all one colour.
ColorTable DistinctFore()
{
    ColorTable t {};
    for (int i = 0; i < ccCount; ++i)
        t[size_t(i)] = RGB(10 * i, 0, 0);
    return t;
}
ColorTable SameBack() { ColorTable t; t.fill(RGB(255, 255, 255)); return t; }

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The keyword file format: one keyword a line, lines starting with ';' are comments.
std::vector<std::string> ReadKeywords(const fs::path& p)
{
    std::vector<std::string> words;
    std::istringstream in(ReadAll(p));
    for (std::string line; std::getline(in, line);)
        if (line.empty() || line[0] != ';')
            words.push_back(line);
    return words;
}

// One line per script line: its number, then each run as [tag|bytes]; bytes outside printable
// ASCII are shown as \xHH.
std::string Render(const CLineStore& lines, const CLineRuns& runs)
{
    std::string out;
    char buf[16];
    for (int i = 0; i < lines.GetLineCount(); ++i) {
        std::snprintf(buf, sizeof buf, "%04d ", i + 1);
        out += buf;
        const std::string_view s = lines.GetLine(i);
        size_t at = 0;
        for (size_t k = 0; k < runs.GetRunCount(i); ++k) {
            out += '[';
            out += kTags[runs.GetRunCategory(i, k)];
            out += '|';
            for (size_t j = at; j < at + runs.GetRunLength(i, k) && j < s.size(); ++j) {
                const unsigned char c = static_cast<unsigned char>(s[j]);
                if (c < 0x20 || c >= 0x7F) {
                    std::snprintf(buf, sizeof buf, "\\x%02X", c);
                    out += buf;
                } else {
                    out += char(c);
                }
            }
            at += runs.GetRunLength(i, k);
            out += ']';
        }
        out += '\n';
    }
    return out;
}

fs::path ColourDir() { return fs::path(PERLSCOPE_COLOUR_TEST_DIR) / "colour"; }

TEST(PerlColorizerGolden, FilesMatchTheirReferences)
{
    const bool bUpdate = std::getenv("PERLSCOPE_UPDATE_COLOUR_REFERENCES") != nullptr;
    const std::vector<std::string> keywords = ReadKeywords(ColourDir() / "keywords.txt");
    int files = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(ColourDir())) {
        if (e.path().extension() != ".pl")
            continue;
        ++files;
        CLineStore lines;
        ASSERT_TRUE(lines.ReadFile(e.path().string()));
        CPerlColorizer colorizer;
        colorizer.SetColors(DistinctFore(), SameBack());
        for (const std::string& k : keywords)
            colorizer.AddKeyword(k);
        CLineRuns runs;
        colorizer.Colorize(lines, runs);
        const std::string got = Render(lines, runs);
        fs::path ref = e.path();
        ref.replace_extension(".runs");
        if (bUpdate) {
            std::ofstream(ref, std::ios::binary) << got;
        } else {
            ASSERT_TRUE(fs::exists(ref)) << ref << " is missing: run tests/colour/update-colour-references";
            EXPECT_EQ(got, ReadAll(ref)) << e.path().filename();
        }
    }
    EXPECT_GT(files, 0);
}

// The keyword rules as written, one step at a time, with ASCII tests of their own; the tokens
// (strings, comments, patterns, POD, here-documents and what carries between lines) are the
// colourer's own, taken from a colouring without keywords.
struct Runs {
    std::vector<uint32_t> l;
    std::vector<COLORREF> f, b;
    bool operator==(const Runs& o) const { return l == o.l && f == o.f && b == o.b; }
};
bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Word(char c) { return Letter(c) || (c >= '0' && c <= '9') || c == '_'; }

std::vector<Runs> ColorizeLiterally(const CLineStore& lines, const std::vector<std::string>& keywords,
                                    const ColorTable& fore, const ColorTable& back)
{
    CPerlColorizer plain;
    plain.SetColors(fore, back);
    CLineRuns tokens;
    plain.Colorize(lines, tokens);

    std::vector<Runs> all;
    for (int i = 0; i < lines.GetLineCount(); ++i) {
        const std::string_view s = lines.GetLine(i);
        const ptrdiff_t len = ptrdiff_t(s.size());
        Runs r;
        r.l.push_back(uint32_t(len));
        r.f.push_back(fore[ccText]);
        r.b.push_back(back[ccText]);
        auto colour = [&](ptrdiff_t p, ptrdiff_t n, int cat) {
            InsertColorRun(uint32_t(p), uint32_t(n), fore[cat], back[cat], r.l, r.f, r.b);
        };
        if (len > 0 && (fore[ccKeyword] != fore[ccText] || back[ccKeyword] != back[ccText])) {
            for (const std::string& k : keywords) {
                const ptrdiff_t m = ptrdiff_t(k.size());
                const bool bPlainWord = m > 0 && std::all_of(k.begin(), k.end(), Word);
                for (ptrdiff_t pos = 0; m > 0 && pos < len;) {
                    const ptrdiff_t p = FindText(s, k, pos);
                    if (p < 0)
                        break;
                    const char before = p > 0 ? s[p - 1] : ' ';
                    const char after = p + m < len ? s[p + m] : ' ';
                    // A variable's or method's name: after a sigil, a glob's star or ->, with
                    // any package names (Foo::) between.
                    ptrdiff_t q = p;
                    while (q >= 3 && s[q - 1] == ':' && s[q - 2] == ':' && Word(s[q - 3])) {
                        q -= 2;
                        while (q > 0 && Word(s[q - 1]))
                            --q;
                    }
                    const char lead = q > 0 ? s[q - 1] : ' ';
                    const bool bBraced = q > 1 && lead == '{' && (s[q - 2] == '$' || s[q - 2] == '@') && after == '}';
                    const bool bVariable = bPlainWord && (lead == '$' || lead == '@' || lead == '%' ||
                                                          (lead == '#' && q > 1 && s[q - 2] == '$') ||
                                                          (lead == '*' && IsGlobStar(s, q - 1)) ||
                                                          (lead == '>' && q > 1 && s[q - 2] == '-') || bBraced);
                    if (Word(before) || Word(after) || bVariable) {
                        pos = p + 1;
                    } else {
                        colour(p, m, ccKeyword);
                        pos = p + m;
                    }
                }
            }
        }
        // An empty line's one zero-length run has the category of what the line lies in.
        if (len == 0) {
            r.f[0] = fore[tokens.GetRunCategory(i, 0)];
            r.b[0] = back[tokens.GetRunCategory(i, 0)];
        }
        ptrdiff_t at = 0;
        for (size_t k = 0; k < tokens.GetRunCount(i); ++k) {
            const ptrdiff_t n = tokens.GetRunLength(i, k);
            const ColorCategory cat = tokens.GetRunCategory(i, k);
            if (cat != ccText)
                colour(at, n, cat);
            at += n;
        }
        all.push_back(r);
    }
    return all;
}

// Expects the colourer to give exactly the literal runs for every line.
void ExpectSameAsLiteral(const CLineStore& lines, const std::vector<std::string>& keywords,
                         const ColorTable& fore, const ColorTable& back, const std::string& what)
{
    CPerlColorizer colorizer;
    colorizer.SetColors(fore, back);
    for (const std::string& k : keywords)
        colorizer.AddKeyword(k);
    CLineRuns runs;
    colorizer.Colorize(lines, runs);
    const std::vector<Runs> want = ColorizeLiterally(lines, keywords, fore, back);
    ASSERT_EQ(runs.GetLineCount(), lines.GetLineCount());
    int failures = 0;
    for (int i = 0; i < lines.GetLineCount() && failures < 5; ++i) {
        Runs got;
        runs.GetLineRuns(i, got.l, got.f, got.b);
        if (!(got == want[size_t(i)])) {
            ++failures;
            ADD_FAILURE() << what << ": line " << i + 1 << " '" << lines.GetLine(i) << "'";
        }
    }
}

const std::vector<std::vector<std::string>> kKeywordLists = {
    {},
    {"print", "if", "my", "s", "q", "tr", "y", "i_0"},
    // Keywords with other than word characters overlap each other and the plain ones; repeats
    // and an empty keyword.
    {"print", "if(", "=>", "-e", "if", "a b", "print", "", "$x", "\xc3\xa9", "((", "(", "my"},
};

TEST(PerlColorizerLiteral, GoldenFilesGiveTheLiteralRuns)
{
    for (const fs::directory_entry& e : fs::directory_iterator(ColourDir())) {
        if (e.path().extension() != ".pl")
            continue;
        CLineStore lines;
        ASSERT_TRUE(lines.ReadFile(e.path().string()));
        for (size_t k = 0; k < kKeywordLists.size(); ++k)
            ExpectSameAsLiteral(lines, kKeywordLists[k], DistinctFore(), SameBack(),
                                e.path().filename().string() + " keywords " + std::to_string(k));
    }
}

TEST(PerlColorizerLiteral, GeneratedLinesGiveTheLiteralRuns)
{
    // Short lines from the bytes the rules care about, with keywords, POD lines, here-document
    // operators and lines that end what runs on over lines mixed in.
    const std::string alphabet = "#'\"`qmstyrwx/\\$@%{}()<>[] =~,;:!abcfinpr_\t09\x80\xff\xc3\xa9";
    const char* const pieces[] = {"print", "if(", "=>", "my", "$x", "a b", "=head1 x", "=cut", "=CUTs",
                                  "split /", "s{", "tr/", "qw(", "\\\\", "\\'", "/i_0", "<<A", "<<~'B'"};
    const char* const closers[] = {"A", "  B", "=cut", "}", ")", "/", "'", "\"", "`", "}x;"};
    std::mt19937 rng(1234);
    CLineStore lines;
    for (int i = 0; i < 20000; ++i) {
        if (rng() % 16 == 0) {
            lines.AppendLine(closers[rng() % (sizeof closers / sizeof *closers)]);
            continue;
        }
        std::string s;
        const int n = int(rng() % 30);
        for (int j = 0; j < n; ++j) {
            if (rng() % 8 == 0)
                s += pieces[rng() % (sizeof pieces / sizeof *pieces)];
            else
                s += alphabet[rng() % alphabet.size()];
        }
        lines.AppendLine(s);
    }
    ColorTable keywordAsText = DistinctFore();
    keywordAsText[ccKeyword] = keywordAsText[ccText];
    for (size_t k = 0; k < kKeywordLists.size(); ++k) {
        ExpectSameAsLiteral(lines, kKeywordLists[k], DistinctFore(), SameBack(), "keywords " + std::to_string(k));
        ExpectSameAsLiteral(lines, kKeywordLists[k], keywordAsText, SameBack(),
                            "keywords as text " + std::to_string(k));
    }
}

// Runs of one line as "tag:length ...".
std::string RunsOf(const char* text, const std::vector<std::string>& keywords, const ColorTable& fore,
                   const ColorTable& back)
{
    CLineStore lines;
    lines.AppendLine(text);
    CPerlColorizer colorizer;
    colorizer.SetColors(fore, back);
    for (const std::string& k : keywords)
        colorizer.AddKeyword(k);
    CLineRuns runs;
    colorizer.Colorize(lines, runs);
    std::string s;
    for (size_t k = 0; k < runs.GetRunCount(0); ++k)
        s += (k ? " " : "") + std::string(kTags[runs.GetRunCategory(0, k)]) + ":" +
             std::to_string(runs.GetRunLength(0, k));
    return s;
}

TEST(PerlColorizer, KeywordsLookingLikeTextGiveNoRuns)
{
    ColorTable fore = DistinctFore(), back = SameBack();
    EXPECT_EQ(RunsOf("print $x if 1", {"print", "if"}, fore, back), "kw:5 tx:4 kw:2 tx:2");
    fore[ccKeyword] = fore[ccText];
    EXPECT_EQ(RunsOf("print $x if 1", {"print", "if"}, fore, back), "tx:13");
    back[ccKeyword] = RGB(1, 2, 3);   // a different background is enough to show them
    EXPECT_EQ(RunsOf("print $x if 1", {"print", "if"}, fore, back), "kw:5 tx:4 kw:2 tx:2");
}

TEST(PerlColorizer, OverlappingKeywordsSplicedInListOrder)
{
    // "if(" then "if": the second splits the first; the other way round "if(" covers "if".
    const ColorTable fore = DistinctFore(), back = SameBack();
    EXPECT_EQ(RunsOf(" if( x", {"if(", "if"}, fore, back), "tx:1 kw:2 kw:1 tx:2");
    EXPECT_EQ(RunsOf(" if( x", {"if", "if("}, fore, back), "tx:1 kw:3 tx:2");
    // A repeated plain keyword is spliced again at its last place in the list.
    EXPECT_EQ(RunsOf(" if( x", {"if", "if(", "if"}, fore, back), "tx:1 kw:2 kw:1 tx:2");
}

TEST(PerlColorizer, KeywordContinuingAPatternsModifiers)
{
    // The word "gi_2" starts inside the pattern's modifiers; its part after them stays a keyword.
    EXPECT_EQ(RunsOf("m/x/gi_2 y", {"gi_2"}, DistinctFore(), SameBack()), "ma:6 kw:2 tx:2");
    EXPECT_EQ(RunsOf("m/x/gi_2 y", {"_2"}, DistinctFore(), SameBack()), "ma:6 tx:4");
}

TEST(PerlColorizer, EmptyLinesAndPodBoundaries)
{
    CLineStore lines;
    for (const char* s : {"", "=pod", "", "=cut", "", "=1", "x"})
        lines.AppendLine(s);
    CPerlColorizer colorizer;
    colorizer.SetColors(DistinctFore(), SameBack());
    CLineRuns runs;
    colorizer.Colorize(lines, runs);
    EXPECT_EQ(Render(lines, runs), "0001 [tx|]\n0002 [co|=pod]\n0003 [co|]\n0004 [co|=cut]\n0005 [tx|]\n"
                                   "0006 [tx|=1]\n0007 [tx|x]\n");
}

TEST(PerlColorizer, ColouringAgainStartsAtTheTop)
{
    // Each script ends with something left open: a string, a here-document, POD, data.
    const std::vector<std::vector<const char*>> scripts = {
        {"my $x = 'open", "still"}, {"print <<EOT;", "body"}, {"=pod", "text"}, {"__END__", "data"}};
    CPerlColorizer colorizer;
    colorizer.SetColors(DistinctFore(), SameBack());
    colorizer.AddKeyword("print");
    CLineRuns runs;
    for (const auto& script : scripts) {
        CLineStore lines;
        for (const char* s : script)
            lines.AppendLine(s);
        colorizer.Colorize(lines, runs);
        const std::string first = Render(lines, runs);
        colorizer.Colorize(lines, runs);
        EXPECT_EQ(Render(lines, runs), first) << script[0];
    }
    CLineStore code;
    code.AppendLine("print 'x';");
    colorizer.Colorize(code, runs);
    EXPECT_EQ(Render(code, runs), "0001 [kw|print][tx| ][sq|'x'][tx|;]\n");
}

} // namespace
