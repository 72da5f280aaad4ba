// bench_views: opening the corpus in the script view (read the file, colour it with the default
// keywords, first paint of an 80-row window) against a QPlainTextEdit with a QSyntaxHighlighter
// giving comparable Perl colouring (POD, comments, quoted strings, quote-like operators,
// patterns, keywords) on the same file, and the heap each then holds; and painting one full page
// of 80 rows. Targets: open at least 3 times faster with at most half the heap; a page under
// 1/60 s. In one process, leaving out process start: bench/app/bench_open times the whole
// process. The corpus is --corpus=PATH, $PERLSCOPE_CORPUS, else the build's corpus.pl.
#include "BenchCorpus.h"
#include "doc/ScriptDoc.h"
#include "views/ScriptView.h"
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>

namespace {

constexpr int kWidth = 1000;
constexpr int kRows = 80;

QFont BenchFont()
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(13);
    return f;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// Perl colouring with regular expressions, close to what the script view's colourer marks.
class PerlHighlighter : public QSyntaxHighlighter {
public:
    explicit PerlHighlighter(QTextDocument* pDoc) : QSyntaxHighlighter(pDoc)
    {
        auto format = [](QColor c) {
            QTextCharFormat f;
            f.setForeground(c);
            return f;
        };
        QStringList words;
        for (const std::string& w : BenchKeywords())
            words << QRegularExpression::escape(QString::fromStdString(w));
        m_rules.push_back({QRegularExpression(QStringLiteral("\\b(?:%1)\\b").arg(words.join('|'))),
                           format(QColor(0, 0, 128))});
        m_rules.push_back({QRegularExpression(QStringLiteral(
                               "\\b(?:qq|qw|qx|q)\\s*(?:\\{[^}]*\\}|\\([^)]*\\)|\\[[^\\]]*\\]|<[^>]*>|/[^/]*/|\\|[^|]*\\|)")),
                           format(QColor(128, 0, 128))});
        m_rules.push_back({QRegularExpression(QStringLiteral("\\b(?:m|s|tr|y)\\s*(?:/[^/]*/(?:[^/]*/)?|\\{[^}]*\\})")),
                           format(QColor(128, 0, 0))});
        m_rules.push_back({QRegularExpression(QStringLiteral("'(?:[^'\\\\]|\\\\.)*'")), format(QColor(128, 0, 128))});
        m_rules.push_back({QRegularExpression(QStringLiteral("\"(?:[^\"\\\\]|\\\\.)*\"")), format(QColor(128, 0, 128))});
        m_rules.push_back({QRegularExpression(QStringLiteral("`[^`]*`")), format(QColor(0, 128, 0))});
        m_rules.push_back({QRegularExpression(QStringLiteral("(?:^|\\s)#.*$")), format(QColor(0, 128, 0))});
        m_pod = format(QColor(0, 128, 0));
    }

protected:
    void highlightBlock(const QString& text) override
    {
        const bool bPod = previousBlockState() == 1;
        if (bPod || (text.startsWith('=') && text.size() > 1 && text[1].isLetter())) {
            setFormat(0, int(text.size()), m_pod);
            setCurrentBlockState(text.startsWith(QLatin1String("=cut")) ? 0 : 1);
            return;
        }
        setCurrentBlockState(0);
        for (const Rule& r : m_rules) {
            for (auto it = r.re.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                setFormat(int(m.capturedStart()), int(m.capturedLength()), r.format);
            }
        }
    }

private:
    struct Rule {
        QRegularExpression re;
        QTextCharFormat format;
    };
    std::vector<Rule> m_rules;
    QTextCharFormat m_pod;
};

// The script view showing the corpus as the debugger has it opened: document read by name and
// coloured, view created, first paint.
struct ScriptWindow {
    ScriptWindow()
    {
        doc.SetBaseDirectory("/");
        doc.SetScriptName(Corpus().path);
        view.resize(kWidth, kRows * 15 + 20);
        doc.AddView(&view);
        view.OnUpdate(nullptr, HINT_NEW_TEXT, nullptr);
        view.grab();
        // The colouring a load leaves for after the first paint belongs to opening too, as the
        // peer's highlighter colours its whole document.
        doc.FinishColouring();
    }
    CScriptDoc doc;
    CScriptView view;
};

// The peer: the same file read into a QPlainTextEdit with the highlighter, first paint.
struct PlainTextWindow {
    PlainTextWindow()
    {
        QFile file(QString::fromStdString(Corpus().path));
        file.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(file.readAll());
        edit.setFont(BenchFont());
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.setReadOnly(true);
        edit.resize(kWidth, kRows * 15 + 20);
        highlighter = std::make_unique<PerlHighlighter>(edit.document());
        edit.setPlainText(text);
        edit.grab();
    }
    QPlainTextEdit edit;
    std::unique_ptr<PerlHighlighter> highlighter;
};

template <class Window>
void Open(benchmark::State& state)
{
    for (auto _ : state) {
        auto pWindow = std::make_unique<Window>();
        benchmark::DoNotOptimize(pWindow.get());
        state.PauseTiming();
        pWindow.reset();
        state.ResumeTiming();
    }
    SetLineCounters(state);
    malloc_trim(0);
    const size_t before = HeapInUse();
    auto pWindow = std::make_unique<Window>();
    state.counters["heap_MiB"] = double(HeapInUse() - before) / (1024.0 * 1024.0);
}

void BM_OpenScriptView(benchmark::State& state) { Open<ScriptWindow>(state); }
void BM_OpenPlainTextEdit(benchmark::State& state) { Open<PlainTextWindow>(state); }

// One full page of 80 rows painted, in the middle of the corpus, into an image of the viewport
// (the raster format of the window's backing store).
void PaintPage(benchmark::State& state, QWidget* pViewport)
{
    QImage image(pViewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        pViewport->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaintPageScriptView(benchmark::State& state)
{
    ScriptWindow w;
    CScriptLineView& pane = w.view.GetPane();
    pane.OnVScrollTo(SB_THUMBPOSITION, w.doc.GetLineCount() / 2);
    state.counters["rows"] = pane.GetPageLines();
    PaintPage(state, pane.viewport());
}

void BM_PaintPagePlainTextEdit(benchmark::State& state)
{
    PlainTextWindow w;
    w.edit.verticalScrollBar()->setValue(w.edit.verticalScrollBar()->maximum() / 2);
    PaintPage(state, w.edit.viewport());
}

BENCHMARK(BM_OpenScriptView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPlainTextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPageScriptView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPagePlainTextEdit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!LoadCorpus(argc, argv))
        return 1;
    UseOffscreenPlatform();
    QApplication app(argc, argv);
    CBenchSettings settings;
    settings.Settings().SetLineNumbers(true);
    // Fonts and glyph caches are warmed up once, outside every measurement; the document must
    // come out coloured, or the comparison would flatter the view.
    {
        ScriptWindow warm;
        PlainTextWindow peer;
        size_t nRuns = 0;
        std::vector<uint32_t> lengths;
        std::vector<COLORREF> fg, bg;
        for (int i = 0; i < warm.doc.GetLineCount(); ++i) {
            lengths.clear();
            warm.doc.GetLineRuns(i, lengths, fg, bg);
            nRuns += lengths.size();
        }
        std::printf("script view: %d lines, %zu colour runs\n", warm.doc.GetLineCount(), nRuns);
        if (nRuns <= size_t(warm.doc.GetLineCount())) {
            std::fprintf(stderr, "bench_views: the document was not coloured\n");
            return 1;
        }
    }

    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("open: script view speed / QPlainTextEdit", "BM_OpenScriptView", "BM_OpenPlainTextEdit", ">= 3");
    const double ours = reporter.Counter("BM_OpenScriptView", "heap_MiB");
    const double peer = reporter.Counter("BM_OpenPlainTextEdit", "heap_MiB");
    if (ours > 0 && peer > 0)
        std::printf("%-45s %8.2f  (target <= 0.5), %.1f MiB against %.1f MiB\n",
                    "open: script view heap / QPlainTextEdit", ours / peer, ours, peer);
    reporter.PrintRatio("page paint: script view speed / QPlainTextEdit", "BM_PaintPageScriptView",
                        "BM_PaintPagePlainTextEdit", "for reference");
    std::printf("(in this process, without its start; the peer's time goes mostly to its regex highlighter.\n"
                " Opening as a user feels it, the whole perlscope process from its start to the first paint\n"
                " beside a plain QPlainTextEdit viewer's: bench/app/bench_open, above in bench/run.)\n");
    return 0;
}
