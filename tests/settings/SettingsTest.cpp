// Tests of CSettings: defaults on a fresh profile, the profile round trip, the reset, damaged
// profiles, breakpoints, bookmarks, per-file state slots, the keyword file and the placement.
#include "TestSupport.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "settings/Settings.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Names the store uses in the profile (the tests write damaged values under them).
const std::string kMain = "Settings";
// Section of the global list: a "Count" key and the keys "Item0", "Item1" and so on, which the
// broken list test writes by hand.
const std::string kGlobal = "GlobalList";

// Googletest builds a new fixture object for each test, so each one starts with its own empty
// directory and profile and cannot see what another test stored.
class SettingsTest : public ::testing::Test {
protected:
    // The profile file is set through a static function, so it has to point into the temporary
    // directory before a test loads or saves a store. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Profile::SetFile(m_dir.filePath("profile.ini").toStdString());
    }
    // Moves the profile away from the file the test used. This runs before m_dir is destroyed, so
    // the directory still exists at this point.
    void TearDown() override { Profile::SetFile(m_dir.filePath("unused.ini").toStdString()); }

    // A store loaded from the current profile.
    static std::unique_ptr<CSettings> Loaded()
    {
        auto s = std::make_unique<CSettings>();
        s->Load();
        return s;
    }
    // The slot numbers of FileStateOrder, most recently saved first.
    static std::vector<int> Order()
    {
        // The order string holds one character per slot, with the code 136 + slot. Such a
        // character takes two bytes in the UTF-8 std::string, and the conversion to Latin-1 makes
        // it one byte again. Slot 0 is 136 and slot 119 is 255, the last code Latin-1 has.
        const QByteArray raw = QString::fromStdString(GetProfileString(kMain, "FileStateOrder")).toLatin1();
        std::vector<int> slots;
        // The cast in the loop is needed where char is signed: byte 136 would otherwise read as
        // -120 and slot 0 would come out as -256.
        for (const char c : raw)
            slots.push_back(static_cast<unsigned char>(c) - 136);
        return slots;
    }
    // Only builds a path. No test creates the script itself, because the per-file state depends on
    // the path and the line count passed to LoadFileState.
    std::string Script(int n) const { return m_dir.filePath(QString("script%1.pl").arg(n)).toStdString(); }

    // Removes the directory and the profiles in it when the fixture is destroyed, after TearDown.
    QTemporaryDir m_dir;
};

// Returns void because ASSERT_TRUE needs it. A failed open leaves only this helper, and the
// calling test goes on. The QFile destructor closes the file, so the content can be read as soon
// as the function returns.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}
}

TEST_F(SettingsTest, FreshProfileGivesTheDefaults)
{
    // A store that was only constructed differs from one loaded from an empty profile: the option
    // defaults checked further down come from Load, not from the constructor.
    CSettings constructed;
    EXPECT_FALSE(constructed.m_bSyntaxColoring) << "the options are off until Load";
    EXPECT_EQ(constructed.m_nWheelLines, 0);

    const auto s = Loaded();
    for (int i = 0; i < 2; ++i) {
        const CFontSpec* f = s->GetFont(i);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetFace(), LoadString(50079));
        EXPECT_EQ(f->GetCharset(), 0);
        EXPECT_EQ(f->GetPitchAndFamily(), 0x11);
        EXPECT_EQ(f->GetSize(), 200);
        // Compared for equality rather than tested bit by bit, so a default font that also
        // specified a style or another attribute would fail.
        EXPECT_EQ(f->GetMask(), uint32_t(CFontSpec::FSA_FACE | CFontSpec::FSA_SIZE));
    }
    EXPECT_EQ(s->GetFont(2), nullptr);
    EXPECT_EQ(s->GetFont(-1), nullptr);
    int before = 0, after = 0;
    s->GetAutoLines(before, after);
    EXPECT_EQ(before, 3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(s->GetTabWidth(), 4);
    EXPECT_TRUE(s->GetStartupWindow() && s->GetVariableTips() && s->GetBreakpointTips()
                && s->GetLineNumbers() && s->GetSyntaxColoring());
    // The debugger stops by itself at a die nothing catches, not at one inside eval or a warning.
    EXPECT_TRUE(s->GetStopOnDie());
    EXPECT_FALSE(s->GetStopOnEvalDie() || s->GetStopOnWarn());
    EXPECT_TRUE(s->GetFollowForks()) << "a forked child gets a window of its own";
    EXPECT_GT(s->GetWheelLines(), 0);
    EXPECT_EQ(s->GetFindText(), "");
    EXPECT_TRUE(s->GetFindDown());
    EXPECT_FALSE(s->GetFindMatchCase() || s->GetFindWholeWord());
    EXPECT_EQ(s->GetFindDialogPos(), QPoint(INT_MAX, INT_MAX));

    // Follow the desktop: every colour automatic.
    EXPECT_EQ(s->GetColorScheme(), int(csFollowDesktop));
    // An arbitrary fallback colour. The getters return their second argument for an automatic
    // colour, so getting x back shows that no colour of its own is set.
    const COLORREF x = 0x123456;
    for (int i = 0; i < ccCount; ++i) {
        EXPECT_EQ(s->GetForeColor(i, x), x) << "category " << i;
        EXPECT_EQ(s->GetBackColor(i, x), x) << "category " << i;
    }
    // ccCount is one past the last category; an index out of range also gives the fallback.
    EXPECT_EQ(s->GetForeColor(ccCount, x), x);

    ASSERT_EQ(s->GetGlobalList().size(), 14u);
    for (const std::string& e : s->GetGlobalList())
        EXPECT_TRUE(!e.empty() && e.size() <= 3) << e;

    ASSERT_NE(s->GetToolList(), nullptr);
    ASSERT_EQ(s->GetToolList()->GetCount(), 1);
    EXPECT_EQ(*s->GetToolList()->GetAt(0),
              (CToolEntry{LoadString(50064), LoadString(50063), LoadString(50026), ""}));
    const CToolMacroList* m = s->GetToolMacros();
    ASSERT_NE(m, nullptr);
    // The expected macro menu in order, with 0 for a separator. The menu text of a macro has the
    // string number after its name, so 50026 goes with 50027.
    const UINT names[] = {50026, 50020, 50024, 50022, 0, 50014, 0, 50016, 50018};
    ASSERT_EQ(m->GetCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(m->IsSeparator(i), names[i] == 0) << i;
        if (names[i]) {
            EXPECT_EQ(m->GetName(i), LoadString(names[i])) << i;
            EXPECT_EQ(m->GetMenuText(i), LoadString(names[i] + 1)) << i;
        }
    }

    // The two vectors run in parallel: entry i of m_paletteNames is the string number for colour i
    // of m_palette, so both need the same length.
    ASSERT_EQ(s->m_palette.size(), 16u);
    EXPECT_EQ(s->m_palette[4], 0x800000u);
    EXPECT_EQ(s->m_palette[15], 0xFFFFFFu);
    ASSERT_EQ(s->m_paletteNames.size(), 16u);
    EXPECT_EQ(s->m_paletteNames[15], 49915u);
}

// Changes values away from their defaults in one store, saves, and reads them with a second store,
// so whatever is checked at the end must have gone through the profile.
TEST_F(SettingsTest, SaveAndLoadRoundTrip)
{
    {
        CSettings s;
        s.Load();
        s.GetFont(0)->SetFace("DejaVu Sans Mono", 0, 0x31);
        s.GetFont(1)->SetStyles(CFontSpec::FS_BOLD, true);
        s.GetFont(1)->SetSize(240);
        s.SetAutoLines(5, 0);
        s.SetTabWidth(8);
        s.SetStartupWindow(false);
        s.SetLineNumbers(false);
        // The arguments are die, die inside eval and warning, in this order. Each is the opposite
        // of its default, so a flag that was not stored would show.
        s.SetStopOptions(false, true, true);
        s.SetFollowForks(false);
        // One colour of the pair is automatic and the other is set, once each way round, which
        // shows that foreground and background are stored independently.
        s.SetColors(ccKeyword, CLR_AUTOMATIC, 0x00FFFF);
        s.SetColors(ccText, 0x112233, CLR_AUTOMATIC);
        s.SetColorScheme(csDark);
        // Comma, quotes and the two UTF-8 bytes of an accented letter are the characters that
        // quoting, splitting or a change of encoding would damage. The last flag is the direction,
        // false meaning upwards.
        s.SetFindState("a, \"b\" caf\xC3\xA9", true, true, false);
        // A negative coordinate is a valid position, for example on a screen to the left of the
        // main one, and must not be taken for "not placed".
        s.SetFindDialogPos(-40, 300);
        s.GetGlobalList() = {"$x", "@list, with comma", "%h"};
        s.GetToolList()->Add(CToolEntry{"Lint", "perl", "-c $(FilePath)", "/tmp"});
        // Save also ends the use of the tool list and the macros in this store: both pointers are
        // null afterwards, so pointers fetched earlier must not be used any more.
        s.Save();
        EXPECT_EQ(s.GetToolList(), nullptr) << "Save deletes the tool list";
        EXPECT_EQ(s.GetToolMacros(), nullptr);
    }
    const auto s = Loaded();
    EXPECT_EQ(s->GetFont(0)->GetFace(), "DejaVu Sans Mono");
    EXPECT_EQ(s->GetFont(0)->GetPitchAndFamily(), 0x31);
    EXPECT_TRUE(s->GetFont(1)->AreStylesSet(CFontSpec::FS_BOLD));
    EXPECT_EQ(s->GetFont(1)->GetSize(), 240);
    int before = 0, after = 0;
    s->GetAutoLines(before, after);
    EXPECT_EQ(before, 5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(s->GetTabWidth(), 8);
    EXPECT_FALSE(s->GetStartupWindow());
    EXPECT_FALSE(s->GetLineNumbers());
    EXPECT_TRUE(s->GetVariableTips());
    EXPECT_FALSE(s->GetStopOnDie());
    EXPECT_TRUE(s->GetStopOnEvalDie() && s->GetStopOnWarn());
    EXPECT_FALSE(s->GetFollowForks());
    EXPECT_EQ(s->GetForeColor(ccKeyword, 7), 7u) << "automatic stored, not the construction default";
    EXPECT_EQ(s->GetBackColor(ccKeyword, 7), 0x00FFFFu);
    EXPECT_EQ(s->GetForeColor(ccText, 7), 0x112233u);
    EXPECT_EQ(s->GetColorScheme(), int(csDark));
    EXPECT_EQ(s->GetFindText(), "a, \"b\" caf\xC3\xA9");
    EXPECT_TRUE(s->GetFindMatchCase() && s->GetFindWholeWord());
    EXPECT_FALSE(s->GetFindDown());
    EXPECT_EQ(s->GetFindDialogPos(), QPoint(-40, 300));
    EXPECT_EQ(s->GetGlobalList(), (std::vector<std::string>{"$x", "@list, with comma", "%h"}));
    // The default tool was saved along with the added one. Loading gives these two and does not
    // add the default again.
    ASSERT_EQ(s->GetToolList()->GetCount(), 2);
    EXPECT_EQ(s->GetToolList()->GetAt(1)->m_strArguments, "-c $(FilePath)");
}

// The first block stores a tab width and checks that it arrived, so that its absence at the end
// can only come from the reset.
TEST_F(SettingsTest, ResetDeletesEverything)
{
    {
        CSettings s;
        s.Load();
        s.SetTabWidth(9);
        s.Save();
    }
    EXPECT_EQ(Loaded()->GetTabWidth(), 9);
    {
        CSettings s;
        s.Load();
        s.SaveMainWindow(RECT{1, 2, 3, 4}, SW_SHOWNORMAL, 0);
        s.LoadFileState(Script(1), 10);
        s.ToggleBookmark(3);
        // Set before the reset is requested: Save must not write this 12, nor bring back the
        // stored 9.
        s.SetTabWidth(12);
        s.RequestReset();
        s.Save();
    }
    EXPECT_FALSE(Profile::HasKey(kMain, "TabWidth"));
    EXPECT_FALSE(Profile::HasKey(kMain, "MainWindow"));
    // Save normally stores the state of the current script as well. After a reset request it must
    // not, or the bookmark set above would create a slot again.
    EXPECT_TRUE(Order().empty());
    const auto s = Loaded();
    EXPECT_EQ(s->GetTabWidth(), 4);
    s->LoadFileState(Script(1), 10);
    EXPECT_TRUE(s->GetBookmarks().empty());
}

TEST_F(SettingsTest, DamagedProfileFallsBackToDefaults)
{
    const struct { const char* key; const char* value; } values[] = {
        {"TabWidth", "wide"},                 // not a number: default
        {"AutoLinesBefore", "99999999999"},   // beyond int: default
        {"ForeColor4", ""},                   // empty: default
        {"ForeColor3", "0x8000"},             // hex is not read: default
        {"SyntaxColoring", "yes"},            // not a number: default (on)
        {"FindDialogX", "0x10"},              // hex is not read: default
        {"Font0", "60000000,0,Courier"},      // size missing: keeps 200
        {"Font1", "garbage,,,"},
        {"FileStateOrder", "abc"},            // no slot characters at all
    };
    // Written straight into the profile, past the setters, before the store is loaded.
    for (const auto& v : values)
        WriteProfileString(kMain, v.key, v.value);
    const auto s = Loaded();
    EXPECT_EQ(s->GetTabWidth(), 4);
    int before = 0, after = 0;
    s->GetAutoLines(before, after);
    EXPECT_EQ(before, 3);
    EXPECT_EQ(s->GetForeColor(ccKeyword, 7), 7u);
    EXPECT_EQ(s->GetForeColor(ccComment, 7), 7u);
    EXPECT_TRUE(s->GetSyntaxColoring());
    EXPECT_EQ(s->GetFindDialogPos().x(), INT_MAX);
    // A damaged font entry is used as far as it can be read: the face is taken although the size
    // after it is missing, and the size keeps its default.
    EXPECT_EQ(s->GetFont(0)->GetFace(), "Courier");
    EXPECT_EQ(s->GetFont(0)->GetSize(), 200);
    // The letters of "abc" have codes 97 to 99, below 136, so they name no slot. The order counts
    // as empty, the first save takes slot 0, and the damaged string is replaced.
    s->LoadFileState(Script(0), 10);
    s->SaveFileState();
    EXPECT_EQ(Order(), std::vector<int>{0});
}

// Every integer the store reads lands in its range: huge, negative and INT_MIN values are
// clamped to what the options dialog allows; a colour no colour can be keeps its default.
TEST_F(SettingsTest, DamagedIntegersAreClampedIntoTheirRanges)
{
    using Read = int (*)(CSettings&);
    const Read before = [](CSettings& s) { int b = 0, a = 0; s.GetAutoLines(b, a); return b; };
    const Read after = [](CSettings& s) { int b = 0, a = 0; s.GetAutoLines(b, a); return a; };
    const Read tab = [](CSettings& s) { return s.GetTabWidth(); };
    const Read findX = [](CSettings& s) { return s.GetFindDialogPos().x(); };
    const Read findY = [](CSettings& s) { return s.GetFindDialogPos().y(); };
    // The fallback 7 appears in the result only if the colour is automatic, so an expected 7 in
    // the table means "the stored value was not used".
    const Read keyword = [](CSettings& s) { return int(s.GetForeColor(ccKeyword, 7)); };
    const Read numbersBack = [](CSettings& s) { return int(s.GetBackColor(ccLineNumbers, 7)); };
    const Read scheme = [](CSettings& s) { return s.GetColorScheme(); };
    const Read fontSize = [](CSettings& s) { return s.GetFont(0)->GetSize(); };
    // Numbers with a range are clamped to its nearer end, while colours and the scheme go back to
    // their default. 16777215 is 0xFFFFFF, the highest colour, and 16777216 is already none. The
    // size in Font0 is hexadecimal: 7fffffff is cut to 20000, 80000000 is negative as a 32-bit int
    // and becomes 1, and 0 stays 0.
    const struct { const char* key; const char* value; Read read; int expected; } cases[] = {
        {"AutoLinesBefore", "2147483647", before, 100},
        {"AutoLinesBefore", "-1", before, 0},
        {"AutoLinesBefore", "-2147483648", before, 0},
        {"AutoLinesBefore", "100", before, 100},
        {"AutoLinesAfter", "2147483647", after, 100},
        {"AutoLinesAfter", "-2147483648", after, 0},
        {"TabWidth", "2147483647", tab, 16},
        {"TabWidth", "0", tab, 1},
        {"TabWidth", "-2147483648", tab, 1},
        {"FindDialogX", "2147483646", findX, 32767},
        {"FindDialogX", "-2147483648", findX, -32768},
        {"FindDialogX", "2147483647", findY, INT_MAX},   // not placed: both coordinates
        {"FindDialogY", "-40000", findY, -32768},
        {"ForeColor4", "2147483646", keyword, 7},         // the default: automatic
        {"ForeColor4", "16777216", keyword, 7},
        {"ForeColor4", "16777215", keyword, 0xFFFFFF},
        {"ForeColor4", "-1", keyword, 7},                 // automatic is a colour
        {"BackColor1", "-2147483648", numbersBack, 7},
        {"BackColor1", "12632256", numbersBack, 0xC0C0C0},
        {"ColorScheme", "2", scheme, csDark},
        {"ColorScheme", "3", scheme, csFollowDesktop},    // no scheme: the default
        {"ColorScheme", "-1", scheme, csFollowDesktop},
        {"Font0", "20000000,0,7fffffff", fontSize, 20000},
        {"Font0", "20000000,0,80000000", fontSize, 1},
        {"Font0", "20000000,0,0", fontSize, 0},          // the default size
    };
    for (const auto& c : cases) {
        // Clears what the case before wrote; a leftover value under another key could otherwise
        // decide the result.
        Profile::RemoveSection(kMain);
        // Gives the dialog a valid position first, and a FindDialogX or FindDialogY case then
        // overwrites one half of it. This way the case with INT_MAX in x shows that y is given up
        // too, although 6 is stored there.
        WriteProfileString(kMain, "FindDialogX", "5");
        WriteProfileString(kMain, "FindDialogY", "6");
        WriteProfileString(kMain, c.key, c.value);
        EXPECT_EQ(c.read(*Loaded()), c.expected) << c.key << "=" << c.value;
    }
}

TEST_F(SettingsTest, BrokenGlobalListGivesItsDefaults)
{
    // Not loaded on purpose: the list as the constructor leaves it is what a broken stored list
    // has to give.
    CSettings defaults;
    // An empty string in items means that this key is not written. With count 3 and no Item1 the
    // list is broken, and "$a" is not kept either. The huge count fails in the same way at the
    // missing Item1. Count 0 is valid and gives an empty list, not the defaults.
    const struct { const char* name; const char* count; std::vector<std::string> items; bool isDefault; } cases[] = {
        {"item missing", "3", {"$a", "", "$c"}, true},
        {"huge count", "2000000000", {"$a"}, true},
        {"negative count", "-7", {"$a"}, true},
        {"non-numeric count", "x", {"$a"}, true},
        {"zero count", "0", {}, false},
        {"complete", "2", {"$a", "$b"}, false},
    };
    for (const auto& c : cases) {
        // Without this, items of an earlier case would fill the gaps a later one relies on.
        Profile::RemoveSection(kGlobal);
        WriteProfileString(kGlobal, "Count", c.count);
        for (size_t i = 0; i < c.items.size(); ++i)
            if (!c.items[i].empty())
                WriteProfileString(kGlobal, "Item" + std::to_string(i), c.items[i]);
        const auto s = Loaded();
        if (c.isDefault)
            EXPECT_EQ(s->GetGlobalList(), defaults.GetGlobalList()) << c.name;
        else
            EXPECT_EQ(s->GetGlobalList(), c.items) << c.name;
    }
}

TEST_F(SettingsTest, ListReadersBoundTheirCount)
{
    const std::string section = "Lists";
    // The count is far above the bound, and three more items exist than the bound allows. The
    // readers stop at MaxListItems and still return true: cutting a long list is not an error,
    // unlike a missing or bad item.
    WriteProfileInt(section, "Count", 2000000000);
    for (int i = 0; i < CSettings::MaxListItems + 3; ++i)
        WriteProfileInt(section, "Item" + std::to_string(i), i);
    std::vector<int> ints;
    EXPECT_TRUE(CSettings::ReadIntList(ints, section, "Count", "Item"));
    EXPECT_EQ(ints.size(), size_t(CSettings::MaxListItems));
    // The same keys read as text; the last string shows that the list ends at index MaxListItems -
    // 1.
    std::vector<std::string> strings;
    EXPECT_TRUE(CSettings::ReadStringList(strings, section, "Count", "Item"));
    EXPECT_EQ(strings.size(), size_t(CSettings::MaxListItems));
    EXPECT_EQ(strings.back(), std::to_string(CSettings::MaxListItems - 1));

    // A negative number is not accepted in an integer list. Reading stops there with false. The
    // list held MaxListItems entries before and now has five, so the reader replaces the old
    // content instead of adding to it.
    WriteProfileString(section, "Item5", "-1");
    EXPECT_FALSE(CSettings::ReadIntList(ints, section, "Count", "Item"));
    EXPECT_EQ(ints, (std::vector<int>{0, 1, 2, 3, 4})) << "the items before the bad one stay";
    // Now the first bad item is at index 2, so only items 0 and 1 remain.
    WriteProfileString(section, "Item2", "two");
    EXPECT_FALSE(CSettings::ReadIntList(ints, section, "Count", "Item"));
    EXPECT_EQ(ints.size(), 2u);

    // No count means that nothing was ever stored. That is a success, and the caller's list keeps
    // what it held, which lets callers put their defaults in first.
    Profile::RemoveKey(section, "Count");
    ints = {42};
    EXPECT_TRUE(CSettings::ReadIntList(ints, section, "Count", "Item"));
    EXPECT_EQ(ints, std::vector<int>{42}) << "a missing count leaves the list untouched";
}

TEST_F(SettingsTest, Breakpoints)
{
    CSettings s;
    // The second argument is the number of lines in the script; the bounds check further down
    // depends on it.
    s.LoadFileState(Script(0), 20);
    s.SetBreakpoint(10, "1");
    s.SetBreakpoint(3, "$x > 2");
    s.SetBreakpoint(10, "$i == 5");
    ASSERT_EQ(s.GetBreakpointCount(), 2);
    EXPECT_EQ(s.GetBreakpointLine(0), 2);
    EXPECT_EQ(s.GetBreakpointLine(1), 9) << "replaced at the end";
    EXPECT_EQ(s.GetBreakpointCondition(1), "$i == 5");
    EXPECT_EQ(s.FindBreakpoint(9), 1);
    EXPECT_EQ(s.FindBreakpoint(4), -1);

    s.SetBreakpoint(21, "1");   // line index 20 = the line count
    EXPECT_EQ(s.FindBreakpoint(20), -1) << "beyond the script";
    EXPECT_EQ(s.FindBreakpoint(-1), -1);

    s.RemoveBreakpoint(3);
    EXPECT_EQ(s.GetBreakpointCount(), 2);
    EXPECT_EQ(s.FindBreakpoint(2), -1);
    s.ClearBreakpoints();
    EXPECT_EQ(s.GetBreakpointCount(), 0);
}

TEST_F(SettingsTest, BookmarksWrapAround)
{
    CSettings s;
    // The search leaves out the given line itself and wraps at both ends: with marks 2 and 8,
    // forward from 8 gives 2 and backward from 2 gives 8. A single mark is found from its own line
    // too, after a full turn. Without marks the result is -1.
    const struct { std::vector<int> marks; int line; bool forward; int expected; } cases[] = {
        {{}, 3, true, -1},
        {{5}, 5, true, 5}, {{5}, 5, false, 5}, {{5}, 7, true, 5}, {{5}, 7, false, 5},
        {{2, 8}, 8, true, 2}, {{2, 8}, 2, false, 8}, {{2, 8}, 3, true, 8}, {{2, 8}, 3, false, 2},
        {{2, 8}, 0, false, 8}, {{2, 8}, 9, true, 2}, {{2, 8}, 2, true, 8},
    };
    for (const auto& c : cases) {
        s.ClearBookmarks();
        for (int m : c.marks)
            s.ToggleBookmark(m);
        EXPECT_EQ(s.GetNextBookmark(c.line, c.forward), c.expected)
            << "line " << c.line << (c.forward ? " forward" : " backward") << " in " << c.marks.size();
    }
    // Set out of order to show that the list is kept sorted; toggling a line a second time removes
    // it.
    s.ClearBookmarks();
    s.ToggleBookmark(8);
    s.ToggleBookmark(2);
    s.ToggleBookmark(4);
    EXPECT_EQ(s.GetBookmarks(), (std::vector<int>{2, 4, 8}));
    s.ToggleBookmark(8);
    EXPECT_EQ(s.GetBookmarks(), (std::vector<int>{2, 4}));
    EXPECT_TRUE(s.HasBookmark(4));
    EXPECT_FALSE(s.HasBookmark(3));
}

TEST_F(SettingsTest, PerFileStateFollowsTheScript)
{
    {
        // Load is not called in this block: LoadFileState and SaveFileState work on the profile
        // without it.
        CSettings s;
        s.LoadFileState(Script(1), 200);
        s.GetWatchList() = {"$a", "@b"};
        s.SetBreakpoint(5, "1");
        s.SetBreakpoint(7, "$n > 1");
        s.ToggleBookmark(100);
        s.ToggleBookmark(150);
        // Saving also closes the script: its path is empty afterwards, and LoadFileState must come
        // before the next per-file change.
        s.SaveFileState();
        EXPECT_TRUE(s.GetFileStatePath().IsEmpty());
        s.LoadFileState(Script(2), 10);
        EXPECT_TRUE(s.GetWatchList().empty());
        EXPECT_EQ(s.GetBreakpointCount(), 0);
        s.GetWatchList() = {"$other"};
        s.Save();   // stores the current script too
    }
    const auto s = Loaded();
    // The same file under another spelling of its path.
    s->LoadFileState(m_dir.filePath("sub/../script1.pl").toStdString(), 120);
    // The directory "sub" does not exist, so matching the two spellings cannot depend on resolving
    // the path on disk. The script now has 120 lines instead of 200, which keeps bookmark 100 and
    // drops 150.
    EXPECT_EQ(s->GetWatchList(), (std::vector<std::string>{"$a", "@b"}));
    ASSERT_EQ(s->GetBreakpointCount(), 2);
    EXPECT_EQ(s->GetBreakpointLine(1), 6);
    EXPECT_EQ(s->GetBreakpointCondition(1), "$n > 1");
    EXPECT_EQ(s->GetBookmarks(), std::vector<int>{100}) << "bookmarks beyond 120 lines go";
    s->LoadFileState(Script(2), 10);
    EXPECT_EQ(s->GetWatchList(), std::vector<std::string>{"$other"});
    // Script 1 was saved first and got slot 0, script 2 got slot 1 and was saved last. Loading
    // both again has not changed the order; only saving does.
    EXPECT_EQ(Order(), (std::vector<int>{1, 0}));
}

TEST_F(SettingsTest, ConsoleHistoryIsKeptPerScriptAndBounded)
{
    {
        CSettings s;
        s.LoadFileState(Script(1), 10);
        // Only the newest entry is compared: the second "=$x" is dropped, but "print 1" is added
        // again because "=$x" stands between the two.
        for (const char* text : {"print 1", "", "=$x", "=$x", "print 1"})
            s.AddConsoleHistory(text);
        EXPECT_EQ(s.GetConsoleHistory(), (std::vector<std::string>{"print 1", "=$x", "print 1"}))
            << "no empty entry, no repeat of the newest";
        s.SaveFileState();
        s.LoadFileState(Script(2), 10);
        EXPECT_TRUE(s.GetConsoleHistory().empty()) << "another script has its own";
        // Adds two entries more than the bound, so "$n = 0" and "$n = 1" fall out and the newest
        // is "$n = " followed by MaxListItems + 1.
        for (int i = 0; i < CSettings::MaxListItems + 2; ++i)
            s.AddConsoleHistory("$n = " + std::to_string(i));
        ASSERT_EQ(s.GetConsoleHistory().size(), size_t(CSettings::MaxListItems));
        EXPECT_EQ(s.GetConsoleHistory().front(), "$n = 2") << "the oldest go first";
        s.Save();
    }
    const auto s = Loaded();
    s->LoadFileState(Script(1), 10);
    EXPECT_EQ(s->GetConsoleHistory(), (std::vector<std::string>{"print 1", "=$x", "print 1"}));

    // A profile holding more than the bound (written by hand) is read up to the bound.
    const std::string section = "File" + std::to_string(Order().front());
    // Script 2 was saved last, so the front slot is its section. The stored items have the indexes
    // 0 to MaxListItems - 1. One more is written behind them and counted, so only the bound on
    // reading keeps "extra" out.
    WriteProfileInt(section, "ConsoleCount", CSettings::MaxListItems + 1);
    WriteProfileString(section, "Console" + std::to_string(CSettings::MaxListItems), "extra");
    s->LoadFileState(Script(2), 10);
    ASSERT_EQ(s->GetConsoleHistory().size(), size_t(CSettings::MaxListItems));
    EXPECT_EQ(s->GetConsoleHistory().back(), "$n = " + std::to_string(CSettings::MaxListItems + 1));
    // An empty item makes the list damaged. Loading the same script again reads the profile afresh
    // and drops the whole list, not just the items from index 3 on.
    WriteProfileString(section, "Console3", "");
    s->LoadFileState(Script(2), 10);
    EXPECT_TRUE(s->GetConsoleHistory().empty()) << "a damaged list is emptied";
}

// Damages one key at a time and checks that only the list it belongs to is lost, while the other
// two survive.
TEST_F(SettingsTest, DamagedPerFileListsAreEmptied)
{
    {
        CSettings s;
        s.LoadFileState(Script(1), 50);
        s.GetWatchList() = {"$a", "$b"};
        s.SetBreakpoint(5, "1");
        s.SetBreakpoint(6, "1");
        s.ToggleBookmark(1);
        s.ToggleBookmark(2);
        s.SaveFileState();
    }
    const std::string section = "File0";
    // A null key leaves the profile as it is, and a null value removes the key. A damaged entry
    // empties its whole list; the huge count does so because Bookmark2 is missing. A breakpoint
    // line that is a proper number but lies beyond the script is different: only that breakpoint
    // goes and the other stays.
    const struct { const char* name; const char* key; const char* value; size_t watches, breaks, marks; } cases[] = {
        {"intact", nullptr, nullptr, 2, 2, 2},
        {"watch item empty", "Item1", "", 0, 2, 2},
        {"breakpoint line negative", "BreakpointLine0", "-4", 2, 0, 2},
        {"breakpoint condition missing", "BreakpointCondition1", nullptr, 2, 0, 2},
        {"bookmark not a number", "Bookmark1", "x", 2, 2, 0},
        {"huge bookmark count", "BookmarkCount", "2147483647", 2, 2, 0},
        {"breakpoint line beyond the script", "BreakpointLine1", "2147483647", 2, 1, 2},
    };
    for (const auto& c : cases) {
        Profile::SetFile(m_dir.filePath("profile.ini").toStdString());   // re-read from disk
        std::string saved;
        const bool had = c.key && Profile::HasKey(section, c.key);
        if (c.key) {
            // Kept so that the key can be put back after the checks, and the next case again
            // starts from the intact profile.
            saved = GetProfileString(section, c.key);
            if (c.value)
                WriteProfileString(section, c.key, c.value);
            else
                Profile::RemoveKey(section, c.key);
        }
        CSettings s;
        s.LoadFileState(Script(1), 50);
        EXPECT_EQ(s.GetWatchList().size(), c.watches) << c.name;
        EXPECT_EQ(size_t(s.GetBreakpointCount()), c.breaks) << c.name;
        EXPECT_EQ(s.GetBookmarks().size(), c.marks) << c.name;
        if (had)
            WriteProfileString(section, c.key, saved);
    }
}

TEST_F(SettingsTest, UnsortedBookmarksInTheProfileAreOrdered)
{
    // Builds a slot by hand: character 136 names slot 0, whose section is File0. toStdString
    // writes it as UTF-8, the form Order() decodes.
    WriteProfileString(kMain, "FileStateOrder", QString(QChar(136)).toStdString());
    WriteProfileString("File0", "Path", Script(1));
    WriteProfileInt("File0", "BookmarkCount", 4);
    // Out of order, with 9 twice and with 40 beyond the 30 lines given below; what remains is 3
    // and 9.
    const int marks[] = {9, 3, 9, 40};
    for (int i = 0; i < 4; ++i)
        WriteProfileInt("File0", "Bookmark" + std::to_string(i), marks[i]);
    CSettings s;
    s.LoadFileState(Script(1), 30);
    EXPECT_EQ(s.GetBookmarks(), (std::vector<int>{3, 9}));
}

TEST_F(SettingsTest, FileStateSlotsAreReusedMostRecentFirst)
{
    CSettings s;
    for (int n = 0; n < 120; ++n) {
        s.LoadFileState(Script(n), 10);
        s.ToggleBookmark(n % 10);
        s.SaveFileState();
    }
    std::vector<int> order = Order();
    ASSERT_EQ(order.size(), 120u);
    EXPECT_EQ(order.front(), 119);
    EXPECT_EQ(order.back(), 0);

    // Saving the script of slot 7 (at position 112) moves it to the front, the rest in order.
    s.LoadFileState(Script(7), 10);
    EXPECT_EQ(s.GetBookmarks(), std::vector<int>{7});
    s.SaveFileState();
    // Builds the expected order from the old one: take slot 7 out, put it in front, and leave the
    // other 119 as they were.
    std::vector<int> expected = order;
    expected.erase(std::find(expected.begin(), expected.end(), 7));
    expected.insert(expected.begin(), 7);
    EXPECT_EQ(Order(), expected);

    // The 121st script takes the slot of the least recently saved one (script 0, slot 0).
    s.LoadFileState(Script(500), 10);
    s.ToggleBookmark(5);
    s.SaveFileState();
    order = Order();
    ASSERT_EQ(order.size(), 120u);
    EXPECT_EQ(order.front(), 0);
    // Loading a script that has no slot must not take one: the state of script 500 is still there
    // in the next check.
    s.LoadFileState(Script(0), 10);
    EXPECT_TRUE(s.GetBookmarks().empty()) << "script 0 is forgotten";
    s.LoadFileState(Script(500), 10);
    EXPECT_EQ(s.GetBookmarks(), std::vector<int>{5});
}

TEST_F(SettingsTest, KeywordFile)
{
    CSettings s;
    const QString path = m_dir.filePath("words.txt");
    // Covers both line ends, blanks around a word, comment lines, empty and blank lines, and a
    // last line without an end. Of the eight lines, "print", "sub", "print" and "last-line"
    // remain.
    WriteFile(path, "  print \t\r\n; a comment\r\n\r\n   \nsub\r\n;\nprint\nlast-line");
    s.LoadKeywordFile(path.toStdString());
    ASSERT_EQ(s.GetKeywordCount(), 4);
    EXPECT_EQ(s.GetKeyword(0), "print");
    EXPECT_EQ(s.GetKeyword(1), "sub");
    EXPECT_EQ(s.GetKeyword(2), "print") << "duplicates kept";
    EXPECT_EQ(s.GetKeyword(3), "last-line");

    // A file that cannot be read empties the list; the four words loaded before are not kept.
    s.LoadKeywordFile(m_dir.filePath("missing.txt").toStdString());
    EXPECT_EQ(s.GetKeywordCount(), 0);
    s.LoadKeywordFile(m_dir.path().toStdString());
    EXPECT_EQ(s.GetKeywordCount(), 0) << "a directory is no keyword file";
}

TEST_F(SettingsTest, KeywordFileNextToTheProgram)
{
    const QString path = QCoreApplication::applicationDirPath() + u'/' + LoadQString(50078);
    // The program's directory outlives the test, unlike m_dir. A file already there would be
    // overwritten and then deleted below, so the test stops first.
    ASSERT_FALSE(QFile::exists(path)) << "left over from an earlier run: " << path.toStdString();
    WriteFile(path, "alpha\n;beta\ngamma\n");
    const auto s = Loaded();
    // Removed before the checks, because a failing ASSERT would leave the test and the file would
    // stay behind for the next run.
    QFile::remove(path);
    ASSERT_EQ(s->GetKeywordCount(), 2);
    EXPECT_EQ(s->GetKeyword(1), "gamma");
}

TEST_F(SettingsTest, ShippedKeywordFile)
{
    if (SourceDir().empty())
        GTEST_SKIP() << "PERLSCOPE_SOURCE_DIR not set (run through CTest)";
    CSettings s;
    s.LoadKeywordFile(SourceDir() + "/src/res/perlscope.keywords");
    std::vector<std::string> words;
    for (int i = 0; i < s.GetKeywordCount(); ++i)
        words.push_back(s.GetKeyword(i));
    for (const char* w : {"print", "my", "sub", "if", "foreach", "return", "sprintf", "__END__"})
        EXPECT_NE(std::find(words.begin(), words.end(), w), words.end()) << w;
    // The loader takes a trimmed line as one keyword. Two words on a line, or a comment after a
    // word, would therefore show up here as a keyword with a blank or a semicolon in it.
    for (const std::string& w : words)
        EXPECT_EQ(w.find_first_of(" \t;"), std::string::npos) << w;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(BinaryDir() + "/perlscope.keywords")))
        << "copied next to the program";
}

TEST_F(SettingsTest, PlacementString)
{
    const RECT rc{10, 20, 810, 620};
    // Six fields, each four characters wide and followed by a comma: left, top, right, bottom,
    // minimised, maximised. Coordinates are limited to -999 and 9999 so that they fit: -1920
    // becomes -999 and 12000 becomes 9999.
    const struct { const char* name; RECT rc; int show; unsigned flags; const char* text; } cases[] = {
        {"normal", rc, SW_SHOWNORMAL, 0, "  10,  20, 810, 620,   0,   0,"},
        {"maximised", rc, SW_SHOWMAXIMIZED, 0, "  10,  20, 810, 620,   0,   1,"},
        {"minimised from maximised", rc, SW_SHOWMINIMIZED, WPF_RESTORETOMAXIMIZED, "  10,  20, 810, 620,   1,   1,"},
        {"minimised", rc, SW_SHOWMINIMIZED, 0, "  10,  20, 810, 620,   1,   0,"},
        {"other show state", rc, 5, 0, "  10,  20, 810, 620,   0,   0,"},
        {"out of field range", RECT{-1920, 0, 12000, 9999}, SW_SHOWNORMAL, 0, "-999,   0,9999,9999,   0,   0,"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSettings::FormatPlacement(c.rc, c.show, c.flags), c.text) << c.name;

    // The show state asked for is combined with the stored maximised field. A minimised request
    // wins and becomes SW_SHOWMINNOACTIVE, but the flag still remembers that the window restores
    // to maximised. Otherwise a maximised request or a stored 1 gives maximised. The unlisted
    // state 5 counts as normal.
    const struct { int showIn; bool maximized; int showOut; unsigned flags; } restores[] = {
        {SW_SHOWNORMAL, false, SW_SHOWNORMAL, WPF_SETMINPOSITION},
        {SW_SHOWNORMAL, true, SW_SHOWMAXIMIZED, WPF_RESTORETOMAXIMIZED},
        {SW_SHOWMAXIMIZED, false, SW_SHOWMAXIMIZED, WPF_RESTORETOMAXIMIZED},
        {SW_SHOWMINIMIZED, false, SW_SHOWMINNOACTIVE, WPF_SETMINPOSITION},
        {SW_MINIMIZE, true, SW_SHOWMINNOACTIVE, WPF_RESTORETOMAXIMIZED},
        {SW_SHOWMINNOACTIVE, false, SW_SHOWMINNOACTIVE, WPF_SETMINPOSITION},
        {5, false, SW_SHOWNORMAL, WPF_SETMINPOSITION},
    };
    for (const auto& r : restores) {
        // ParsePlacement reads the wanted state from this variable and writes the resulting one
        // back, so each row needs its own copy.
        int show = r.showIn;
        WindowPlacement p;
        ASSERT_TRUE(CSettings::ParsePlacement(CSettings::FormatPlacement(rc, r.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL, 0), show, p));
        EXPECT_EQ(show, r.showOut) << "show " << r.showIn << " maximised " << r.maximized;
        EXPECT_EQ(p.showCmd, r.showOut);
        EXPECT_EQ(p.flags, r.flags) << "show " << r.showIn << " maximised " << r.maximized;
        EXPECT_EQ(p.rcNormalPosition, rc);
    }
    int show = SW_SHOWNORMAL;
    WindowPlacement p;
    // An empty string means that no placement is stored, and this is refused, unlike a string that
    // is merely cut short.
    EXPECT_FALSE(CSettings::ParsePlacement("", show, p));
    EXPECT_TRUE(CSettings::ParsePlacement("  10,  2", show, p)) << "a short string reads zeros";
    EXPECT_EQ(p.rcNormalPosition, (RECT{10, 2, 0, 0}));
}

TEST_F(SettingsTest, MainWindowPlacementForTheFrame)
{
    CSettings s;
    QRect geometry;
    // Starts as true so that the EXPECT_FALSE after the first restore proves the value was
    // written.
    bool maximized = true;
    EXPECT_FALSE(s.RestoreMainWindow(geometry, maximized)) << "nothing stored yet";

    // QRect::right() is 829 for this rectangle, not 830, so a wrong conversion between edges and
    // size would come back one pixel off.
    s.SaveMainWindow(QRect(30, 40, 800, 600), Qt::WindowNoState);
    ASSERT_TRUE(s.RestoreMainWindow(geometry, maximized));
    EXPECT_EQ(geometry, QRect(30, 40, 800, 600));
    EXPECT_FALSE(maximized);

    // A window minimised while maximised counts as maximised at the next start; RestoreMainWindow
    // does not report that it was minimised.
    s.SaveMainWindow(QRect(30, 40, 800, 600), Qt::WindowMinimized | Qt::WindowMaximized);
    ASSERT_TRUE(s.RestoreMainWindow(geometry, maximized));
    EXPECT_TRUE(maximized);
    s.SaveMainWindow(QRect(30, 40, 800, 600), Qt::WindowMaximized);
    ASSERT_TRUE(s.RestoreMainWindow(geometry, maximized));
    EXPECT_TRUE(maximized);
}

// Every file's breakpoints through the per-file slots: the enabled ones where the loaded file's
// list (and a version-1 window's replay) finds them, the disabled ones apart; the loaded file's
// list in memory is the newest; a slot taken over from another file keeps none of its lists.
TEST_F(SettingsTest, FileBreakpointsOfEveryFileGoThroughTheSlots)
{
    CSettings s;
    s.LoadFileState(Script(0), 50);
    s.SetBreakpoint(3, "1");   // not saved yet: read from memory
    s.WriteFileBreakpoints(CPath(Script(1)), {{4, "1", true}, {9, "$x > 2", false}, {11, "1", true}});
    s.WriteFileBreakpoints(CPath(Script(2)), {});

    std::vector<StoredFileBreakpoints> files = s.ReadAllFileBreakpoints();
    ASSERT_EQ(files.size(), 2u) << "a file without breakpoints is left out";
    EXPECT_TRUE(files[0].path.IsSamePath(CPath(Script(0)))) << "the loaded file, without a slot yet";
    ASSERT_EQ(files[0].breakpoints.size(), 1u);
    EXPECT_EQ(files[0].breakpoints[0].nLine, 2);
    EXPECT_TRUE(files[1].path.IsSamePath(CPath(Script(1))));
    ASSERT_EQ(files[1].breakpoints.size(), 3u);
    EXPECT_EQ(files[1].breakpoints[0].nLine, 4);
    EXPECT_EQ(files[1].breakpoints[1].nLine, 11);
    EXPECT_EQ(files[1].breakpoints[2].strCondition, "$x > 2");
    EXPECT_FALSE(files[1].breakpoints[2].bEnabled) << "the disabled ones after the enabled";

    // The loaded file's list follows a write for it; the disabled one is not in it.
    s.WriteFileBreakpoints(CPath(Script(0)), {{7, "1", true}, {8, "1", false}});
    // Writing for the loaded script replaces its list in memory: the earlier breakpoint at index 2
    // is gone and only the enabled one at 7 is there.
    ASSERT_EQ(s.GetBreakpointCount(), 1);
    EXPECT_EQ(s.GetBreakpointLine(0), 7);
    // Has to come before the next LoadFileState. It also makes script 0 the least recently saved
    // of the three once scripts 1 and 2 are stored again below.
    s.SaveFileState();
    s.LoadFileState(Script(1), 50);
    EXPECT_EQ(s.GetBreakpointCount(), 2) << "only the enabled ones are the file's list";

    // Closes script 1, so from here on the files come from the slots alone and none from memory.
    s.SaveFileState();
    s.WriteFileBreakpoints(CPath(Script(2)), {{5, "1", false}});

    // Fill every slot with other files: the oldest, script 0's with a disabled breakpoint, is
    // taken over last.
    for (int i = 3; i < CSettings::FileStateSlots; ++i)
        s.WriteFileBreakpoints(CPath(m_dir.filePath(QString("other%1.pl").arg(i)).toStdString()), {});
    // Scripts 0, 1 and 2 and the other files made in the loop fill all slots, so script 9 takes
    // over the oldest, that of script 0. Most recent first, this gives script 9, then the others
    // without breakpoints, which are left out, then scripts 2 and 1.
    s.WriteFileBreakpoints(CPath(Script(9)), {{1, "1", true}});
    files = s.ReadAllFileBreakpoints();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_TRUE(files[0].path.IsSamePath(CPath(Script(9))));
    EXPECT_EQ(files[0].breakpoints.size(), 1u) << "nothing of the file the slot held before";
    EXPECT_TRUE(files[1].path.IsSamePath(CPath(Script(2))));
    EXPECT_TRUE(files[2].path.IsSamePath(CPath(Script(1))));
}
