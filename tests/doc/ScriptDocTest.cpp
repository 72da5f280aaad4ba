// Tests of the script document's line store side: loading a script by name against the base
// directory, the debugger delivering lines, the runs the views read, the follow-up commands
// and the per-file state it selects in the settings store.
#include "doc/ScriptDoc.h"
#include "platform/Events.h"
#include "platform/Profile.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <fstream>

namespace {

class CHintView : public CView {
public:
    void OnUpdate(CView*, long lHint, void*) override { hints.push_back(lHint); }
    std::vector<long> hints;
};

// Collects the command identifiers posted to it.
class CCommandSink : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (CMessageEvent::MessageOf(e) == WM_COMMAND) {
            ids.push_back(static_cast<CCommandEvent*>(e)->m_nID);
            return true;
        }
        return QObject::event(e);
    }
    std::vector<unsigned> Take()
    {
        QCoreApplication::sendPostedEvents(this);
        std::vector<unsigned> got;
        got.swap(ids);
        return got;
    }
    std::vector<unsigned> ids;
};

constexpr COLORREF kText = RGB(1, 1, 1), kKeyword = RGB(2, 2, 2), kString = RGB(3, 3, 3), kBack = RGB(9, 9, 9);

class ScriptDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Profile::SetFile(m_dir.filePath("profile.ini").toStdString());
        m_settings.SetSyntaxColoring(true);
        m_settings.SetColors(ccText, kText, kBack);
        m_settings.SetColors(ccKeyword, kKeyword, kBack);
        m_settings.SetColors(ccSingleQuoted, kString, kBack);
        m_settings.m_keywords = {"print", "my"};
        SetAppSettings(&m_settings);
        m_doc.AddView(&m_view);
        m_doc.SetFollowUpTarget(&m_sink);
        QDir(m_dir.path()).mkpath("base/lib");
        m_doc.SetBaseDirectory(Path("base"));
    }
    void TearDown() override
    {
        m_doc.RemoveView(&m_view);
        SetAppSettings(nullptr);
        Profile::SetFile("");
    }
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }
    void Write(const char* name, const std::string& text) const { std::ofstream(Path(name), std::ios::binary) << text; }
    // Line i's runs as "length:fore ..." (backgrounds are all kBack here).
    std::string Runs(int i)
    {
        std::vector<uint32_t> l;
        std::vector<COLORREF> f, b;
        m_doc.GetLineRuns(i, l, f, b);
        std::string s;
        for (size_t k = 0; k < l.size(); ++k)
            s += (k ? " " : "") + std::to_string(l[k]) + ":" + std::to_string(GetRValue(f[k])) +
                 (b[k] == kBack ? "" : "!");
        return s;
    }

    QTemporaryDir m_dir;
    CSettings m_settings;
    CScriptDoc m_doc;
    CHintView m_view;
    CCommandSink m_sink;
};

TEST_F(ScriptDocTest, LoadsColoursAndSelectsTheScriptsState)
{
    Write("base/s.pl", "print 'a';\r\nmy $x;\n");
    EXPECT_EQ(m_doc.GetCurrentLine(), -1);
    EXPECT_TRUE(m_doc.IsReady());
    m_doc.SetScriptName("s.pl");
    ASSERT_EQ(m_doc.GetLineCount(), 2);
    EXPECT_EQ(m_doc.GetLine(0), "print 'a';");
    EXPECT_EQ(m_doc.GetFilePath().GetString(), Path("base/s.pl"));
    EXPECT_EQ(m_doc.GetTitle(), "s.pl");
    EXPECT_EQ(Runs(0), "5:2 1:1 3:3 1:1");
    EXPECT_EQ(Runs(1), "2:2 4:1");
    EXPECT_FALSE(m_doc.IsReady());
    EXPECT_EQ(m_view.hints, std::vector<long> {HINT_NEW_TEXT});
    EXPECT_EQ(m_sink.Take(), std::vector<unsigned> {ID_SCRIPT_LOADED});
    EXPECT_EQ(m_settings.GetFileStatePath().GetString(), Path("base/s.pl"));
    EXPECT_EQ(m_settings.GetFileStateLineCount(), 2);

    // The same name again reads nothing, even though the file changed.
    Write("base/s.pl", "1\n2\n3\n");
    m_doc.SetScriptName("s.pl");
    EXPECT_EQ(m_doc.GetLineCount(), 2);
    EXPECT_EQ(m_view.hints.size(), 1u);
    EXPECT_TRUE(m_sink.Take().empty());
}

TEST_F(ScriptDocTest, ResolvesNamesAgainstTheBaseDirectory)
{
    Write("base/lib/My.pm", "package My;\n");
    Write("x.pl", "1;\n");
    struct Case { const char* name; std::string want; } cases[] = {
        {"lib/My.pm", Path("base/lib/My.pm")},
        {"./lib/../lib/My.pm", Path("base/lib/My.pm")},
        {"../x.pl", Path("x.pl")},
        {"", ""},                 // the base directory itself is no file
        {"lib", ""},              // nor is a directory
        {"missing.pl", ""},
        {"nodir/x.pl", ""},
    };
    for (const Case& c : cases) {
        m_doc.SetScriptName(std::string("?"));   // a different name, so the next one is read
        m_sink.Take();
        m_doc.SetScriptName(c.name);
        EXPECT_EQ(m_doc.GetFilePath().GetString(), c.want) << c.name;
        EXPECT_EQ(m_doc.GetLineCount(), c.want.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(m_sink.Take(), std::vector<unsigned> {c.want.empty() ? ID_SCRIPT_LOAD_FAILED : ID_SCRIPT_LOADED})
            << c.name;
    }
    // Without a base directory a relative name does not resolve.
    m_doc.SetBaseDirectory("");
    m_doc.SetScriptName("lib/My.pm");
    EXPECT_TRUE(m_doc.GetFilePath().IsEmpty());
}

TEST_F(ScriptDocTest, DebuggerDeliversTheLinesOfAnUnreadableScript)
{
    m_doc.SetScriptName("gone.pl");
    EXPECT_EQ(m_sink.Take(), std::vector<unsigned> {ID_SCRIPT_LOAD_FAILED});
    EXPECT_TRUE(m_doc.IsReady());
    EXPECT_EQ(m_doc.GetTitle(), "gone.pl");
    m_view.hints.clear();

    m_doc.SetLineCount(3);
    m_doc.SetLineText(1, "print 1;");
    m_doc.SetLineText(2, "");
    m_doc.SetLineText(0, "ignored");
    m_doc.SetLineText(4, "ignored");
    EXPECT_TRUE(m_view.hints.empty());
    EXPECT_EQ(Runs(0), "");   // not coloured before the last line
    m_doc.SetLineText(3, "my 'x'");
    EXPECT_EQ(m_view.hints, std::vector<long> {HINT_NEW_TEXT});
    EXPECT_EQ(m_doc.GetLine(0), "print 1;");
    EXPECT_EQ(Runs(0), "5:2 3:1");
    EXPECT_EQ(Runs(1), "0:1");
    EXPECT_EQ(Runs(2), "2:2 1:1 3:3");

    // Runs stay those of the last colouring: lines added since have none.
    m_doc.SetLineCount(5);
    EXPECT_EQ(Runs(3), "");
    EXPECT_EQ(Runs(-1), "");
    m_doc.SetLineCount(-1);
    EXPECT_EQ(m_doc.GetLineCount(), 5);
}

TEST_F(ScriptDocTest, DeliveredLinesAreColouredTogetherSoAHereDocumentSpansThem)
{
    m_doc.SetScriptName("gone.pl");
    const char* const lines[] = {"print <<'EOT';", "my $x = 'x';", "EOT", "my 'y'"};
    m_doc.SetLineCount(4);
    for (int i = 0; i < 4; ++i)
        m_doc.SetLineText(i + 1, lines[i]);
    EXPECT_EQ(Runs(0), "5:2 1:1 7:3 1:1");
    EXPECT_EQ(Runs(1), "12:3");   // the body, not code
    EXPECT_EQ(Runs(2), "3:3");
    EXPECT_EQ(Runs(3), "2:2 1:1 3:3");
}

// A long file is coloured in two goes, its first lines for the first paint and the rest after;
// every line must come out as colouring the whole file at once colours it, also a string that
// runs from the first part into the rest, whether the rest is asked for before it has been posted
// through or after.
TEST_F(ScriptDocTest, ALongFileColouredFirstLinesFirstMatchesTheWholeFileColoured)
{
    const int k = CScriptDoc::kFirstColouredLines;
    std::string text;
    for (int i = 0; i < k + 100; ++i)
        text += i == k - 2 ? "my $s = 'opens here\n" : i == k - 1 ? "goes on\n" : i == k ? "ends';\n" : "print 1;\n";
    Write("base/long.pl", text);

    CScriptDoc whole;
    whole.SetBaseDirectory(Path("base"));
    whole.SetScriptName("long.pl");
    whole.Colorize();
    auto runs = [](CScriptDoc& doc, int i) {
        std::vector<uint32_t> l;
        std::vector<COLORREF> f, b;
        doc.GetLineRuns(i, l, f, b);
        std::string s;
        for (size_t n = 0; n < l.size(); ++n)
            s += std::to_string(l[n]) + ":" + std::to_string(GetRValue(f[n])) + " ";
        return s;
    };
    ASSERT_EQ(runs(whole, k), "5:3 1:1 ");   // the string's end, in the rest, is a string

    m_doc.SetScriptName("long.pl");
    for (int i = 0; i < m_doc.GetLineCount(); ++i)
        ASSERT_EQ(runs(m_doc, i), runs(whole, i)) << "line " << i << ", asked for at once";

    CScriptDoc posted;
    posted.SetBaseDirectory(Path("base"));
    posted.SetScriptName("long.pl");
    QCoreApplication::sendPostedEvents();
    for (int i = posted.GetLineCount() - 1; i >= 0; --i)
        ASSERT_EQ(runs(posted, i), runs(whole, i)) << "line " << i << ", after the rest was posted";
}

TEST_F(ScriptDocTest, WithoutColouringTheArraysAreLeftAlone)
{
    m_settings.SetSyntaxColoring(false);
    Write("base/s.pl", "print 1;\n\n");
    m_doc.SetScriptName("s.pl");
    for (int i = -1; i <= m_doc.GetLineCount(); ++i) {
        std::vector<uint32_t> l {7};
        std::vector<COLORREF> f {8}, b {9};
        m_doc.GetLineRuns(i, l, f, b);
        EXPECT_EQ(l, std::vector<uint32_t> {7}) << i;
        EXPECT_EQ(f, std::vector<COLORREF> {8}) << i;
        EXPECT_EQ(b, std::vector<COLORREF> {9}) << i;
    }
    // Switched on, a recolouring gives runs; an automatic colour is the desktop's colour for the
    // category, readable on the category's background (near black here).
    m_settings.SetSyntaxColoring(true);
    m_settings.SetColors(ccKeyword, CLR_AUTOMATIC, kBack);
    m_doc.Colorize();
    std::vector<uint32_t> l;
    std::vector<COLORREF> f, b;
    m_doc.GetLineRuns(0, l, f, b);
    EXPECT_EQ(l, (std::vector<uint32_t> {5, 3}));
    EXPECT_EQ(f[0], m_settings.GetShownForeColor(ccKeyword));
    EXPECT_GE(ContrastRatio(f[0], kBack), kReadableContrast);
}

TEST_F(ScriptDocTest, AnotherScriptStoresTheStateOfThePrevious)
{
    Write("base/a.pl", "1;\n2;\n");
    Write("base/b.pl", "3;\n");
    m_doc.SetScriptName("a.pl");
    m_settings.ToggleBookmark(1);
    m_doc.SetScriptName("b.pl");
    EXPECT_FALSE(m_settings.HasBookmark(1));
    m_doc.SetScriptName("./a.pl");   // another name for the same file
    EXPECT_TRUE(m_settings.HasBookmark(1));
}

} // namespace
