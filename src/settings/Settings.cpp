// CSettings: construction defaults, Load and Save over the profile, the list readers and
// writers, breakpoints, bookmarks, the keyword file, per-file state slots and the placement.
#include "settings/Settings.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {
// String table numbers used here.
constexpr UINT IDS_DEFAULT_FACE = 50079;
constexpr UINT IDS_KEYWORD_FILE = 50078;
constexpr UINT IDS_TOOL_MENU_TEXT = 50064;
constexpr UINT IDS_TOOL_COMMAND = 50063;
// Sixteen consecutive strings start here; Load pairs string 49900 + i with kPalette[i].
constexpr UINT IDS_PALETTE_FIRST = 49900;
// The macros: (menu text, name) in the order of the tools dialog's macro menu; 0 = separator.
constexpr UINT kMacroMenu[][2] = {
    {50027, 50026}, {50021, 50020}, {50025, 50024}, {50023, 50022}, {0, 0},
    {50015, 50014}, {0, 0}, {50017, 50016}, {50019, 50018},
};
// Also the name of the first entry in kMacroMenu, so the default tool made by the constructor uses
// the same text as that macro.
constexpr UINT IDS_MACRO_FILE_PATH = 50026;

// Profile sections and value names (stored in the profile: Load and Save change together).
const std::string kMain = "Settings";
const std::string kFont[2] = {"Font0", "Font1"};
const std::string kAutoLinesBefore = "AutoLinesBefore";
const std::string kAutoLinesAfter = "AutoLinesAfter";
const std::string kStartupWindow = "StartupWindow";
const std::string kVariableTips = "VariableTips";
const std::string kBreakpointTips = "BreakpointTips";
const std::string kStopOnDie = "StopOnDie";
const std::string kStopOnEvalDie = "StopOnEvalDie";
const std::string kStopOnWarn = "StopOnWarn";
const std::string kFollowForks = "FollowForks";
const std::string kLineNumbers = "LineNumbers";
const std::string kSyntaxColoring = "SyntaxColoring";
const std::string kTabWidth = "TabWidth";
const std::string kForeColor = "ForeColor";   // + category number
const std::string kBackColor = "BackColor";
const std::string kColorScheme = "ColorScheme";   // a ColorSchemeId
const std::string kFindText = "FindText";
const std::string kFindMatchCase = "FindMatchCase";
const std::string kFindWholeWord = "FindWholeWord";
const std::string kFindDown = "FindDown";
const std::string kFindDialogX = "FindDialogX";
const std::string kFindDialogY = "FindDialogY";
const std::string kFileStateOrder = "FileStateOrder";
const std::string kMainWindow = "MainWindow";
const std::string kGlobalListSection = "GlobalList";
const std::string kListCount = "Count";   // also the watch list of a per-file section
const std::string kListItem = "Item";     // + index
const std::string kFileSection = "File";  // + slot number
const std::string kFilePath = "Path";
const std::string kBreakpointCount = "BreakpointCount";
const std::string kBreakpointLine = "BreakpointLine";
const std::string kBreakpointCondition = "BreakpointCondition";
// The disabled breakpoints of a file, kept apart from the enabled ones above (which a window
// speaking protocol version 1 replays) and written only with WriteFileBreakpoints.
const std::string kDisabledCount = "DisabledBreakpointCount";
const std::string kDisabledLine = "DisabledBreakpointLine";
const std::string kDisabledCondition = "DisabledBreakpointCondition";
const std::string kBookmarkCount = "BookmarkCount";
const std::string kBookmark = "Bookmark";
const std::string kConsoleCount = "ConsoleCount";
const std::string kConsole = "Console";   // + index, oldest first
const std::string kToolsSection = "Tools";
const std::string kToolPrefix = "Tool";

// The global expression list's defaults: Perl's most consulted special variables.
const char* const kGlobalDefaults[CSettings::GlobalListDefaultCount] = {
    "$_", "@_", "$0", "$1", "$2", "$&", "$.", "$/", "$\\", "$,", "$!", "$@", "$$", "$|",
};

// Entry i belongs to the name IDS_PALETTE_FIRST + i, so reordering the colours means reordering
// the strings as well.
const COLORREF kPalette[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// Not owned: SetAppSettings just stores the pointer, so whoever sets it keeps the object alive and
// sets null before destroying it. Null until first set.
CSettings* g_pAppSettings = nullptr;

std::string Numbered(const std::string& pattern, int n) { return pattern + std::to_string(n); }

std::string FileSection(int slot) { return Numbered(kFileSection, slot); }

// Whatever nonzero number the profile holds counts as true; nDefault applies when the key is
// missing.
bool ReadBool(const std::string& key, int nDefault) { return GetProfileInt(kMain, key, nDefault) != 0; }

void WriteBool(const std::string& key, bool b) { WriteProfileInt(kMain, key, b ? 1 : 0); }

// The ranges of the integers read from the profile: where the options dialog has a control, what
// it allows. A stored value outside its range is clamped on read, so a damaged profile can make
// no loop run for billions of rows and no line arithmetic overflow.
constexpr int kMinAutoLines = 0, kMaxAutoLines = 100;     // the debugger page's two spin buttons
constexpr int kMinTabWidth = 1, kMaxTabWidth = 16;        // the editor page's
// Font sizes in twips: the font dialog's 1 to 999 points, with room for the rounding through
// whole pixels. 0 is the default size.
constexpr int kMinFontTwips = 1, kMaxFontTwips = 20000;
// Window positions: the signed 16-bit coordinates an X11 desktop can place a window at.
constexpr int kMinCoordinate = -32768, kMaxCoordinate = 32767;
constexpr int kMaxColor = 0xFFFFFF;   // a stored colour is 0 .. 0xFFFFFF or CLR_AUTOMATIC

// The clamp also covers nDefault, so a caller's current value comes back within the range too.
int ReadInt(const std::string& key, int nDefault, int nMin, int nMax)
{
    return std::clamp(GetProfileInt(kMain, key, nDefault), nMin, nMax);
}

// A stored colour, or clrDefault when the profile holds none (or one no colour can be).
COLORREF ReadColor(const std::string& key, COLORREF clrDefault)
{
    // INT_MAX stands for a missing key: it lies above kMaxColor, so it ends at clrDefault like an
    // impossible stored number.
    const int n = GetProfileInt(kMain, key, INT_MAX);
    if (n == int(CLR_AUTOMATIC) || (n >= 0 && n <= kMaxColor))
        return COLORREF(n);
    return clrDefault;
}

// Strips blanks at both ends; a text of nothing but blanks gives an empty string. The carriage
// return in the set matters to LoadKeywordFile, which reads in binary mode and so sees the one of
// a CRLF line end.
std::string Trim(const std::string& s)
{
    static const char blanks[] = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The placement string: six fields of five characters, the number in four and a separator.
constexpr size_t kPlacementField = 5;
constexpr char kPlacementSeparator = ',';

void AppendPlacementField(std::string& text, int n)
{
    // Four characters hold -999..9999; clamping keeps every later field at its position.
    n = std::clamp(n, -999, 9999);
    std::string digits = std::to_string(n);
    // After the clamp there are at most four characters, so the subtraction cannot wrap below
    // zero. 42 is stored as "  42,".
    text.append(4 - digits.size(), ' ');
    text += digits;
    text += kPlacementSeparator;
}

int PlacementField(const std::string& text, int k)
{
    // Field k starts at character 5k, so field 2 is at 10. A text too short to reach the field
    // reads as 0, and atoi skips the padding blanks in front of the number.
    const size_t pos = size_t(k) * kPlacementField;
    if (pos >= text.size())
        return 0;
    return std::atoi(text.substr(pos, kPlacementField - 1).c_str());
}
}

CSettings* GetAppSettings() { return g_pAppSettings; }

void SetAppSettings(CSettings* pSettings) { g_pAppSettings = pSettings; }

// Sets the defaults that Load later reads over: fonts, colours, the expression list and the tool
// list keep these values where the profile has no usable entry. The texts come from the string
// table, which must therefore be available before a CSettings is constructed.
CSettings::CSettings()
    : m_pToolList(std::make_unique<CToolList>()), m_pToolMacros(std::make_unique<CToolMacroList>())
{
    for (CFontSpec& font : m_fonts) {
        // The low bits of 0x11 are FIXED_PITCH.
        font.SetFace(LoadString(IDS_DEFAULT_FACE), 0, 0x11);
        // 200 twips are 10 points, at 20 twips to the point.
        font.SetSize(200);
    }
    // Gives both vectors ccCount entries. The colour getters and SetColors check a category
    // against ccCount and then index without a further test, so the sizes must stay like this.
    for (int i = 0; i < ccCount; ++i) {
        const CategoryColors c = SchemeColors(m_nColorScheme, i);
        m_foreColors.push_back(c.clrFore);
        m_backColors.push_back(c.clrBack);
    }
    ResetGlobalList();
    m_pToolList->Add(CToolEntry{LoadString(IDS_TOOL_MENU_TEXT), LoadString(IDS_TOOL_COMMAND),
                                LoadString(IDS_MACRO_FILE_PATH), std::string()});
    for (const auto& pair : kMacroMenu) {
        if (pair[0] == 0)
            m_pToolMacros->AddSeparator();
        else
            m_pToolMacros->Add(LoadString(pair[0]), LoadString(pair[1]));
    }
}

CSettings::~CSettings() = default;

// Reads the profile over the values already held. The state of a single script is not part of
// this; LoadFileState brings that in when a script is opened.
void CSettings::Load()
{
    for (int i = 0; i < 2; ++i) {
        const std::string text = GetProfileString(kMain, kFont[i]);
        if (!text.empty()) {
            // Parsed over the current description, so fields the text lacks keep their values.
            CFontSpec font = m_fonts[size_t(i)];
            font.FromFontSpecString(text);
            // A size of 0 means the default and is left alone. Other sizes outside the range are
            // pulled in, so -5 becomes 1 and 50000 becomes 20000; a size within the range skips
            // SetSize and stays exactly as parsed.
            const int twips = font.GetSize();
            if (twips != 0 && twips != std::clamp(twips, kMinFontTwips, kMaxFontTwips))
                font.SetSize(std::clamp(twips, kMinFontTwips, kMaxFontTwips));
            m_fonts[size_t(i)] = font;
        }
    }
    // The integers fall back to the member's current value when the key is missing.
    m_nAutoLinesBefore = ReadInt(kAutoLinesBefore, m_nAutoLinesBefore, kMinAutoLines, kMaxAutoLines);
    m_nAutoLinesAfter = ReadInt(kAutoLinesAfter, m_nAutoLinesAfter, kMinAutoLines, kMaxAutoLines);
    // The switches fall back to the literal given here, not to the member's current value, so a
    // changed default has to be changed in this call.
    m_bStartupWindow = ReadBool(kStartupWindow, 1);
    m_bVariableTips = ReadBool(kVariableTips, 1);
    m_bBreakpointTips = ReadBool(kBreakpointTips, 1);
    m_bStopOnDie = ReadBool(kStopOnDie, 1);
    m_bStopOnEvalDie = ReadBool(kStopOnEvalDie, 0);
    m_bStopOnWarn = ReadBool(kStopOnWarn, 0);
    m_bFollowForks = ReadBool(kFollowForks, 1);
    m_bLineNumbers = ReadBool(kLineNumbers, 1);
    m_bSyntaxColoring = ReadBool(kSyntaxColoring, 1);
    m_nTabWidth = ReadInt(kTabWidth, m_nTabWidth, kMinTabWidth, kMaxTabWidth);
    // Comes from the desktop and not from the profile; Save has no counterpart for it.
    ReadWheelLines();

    for (int i = 0; i < ccCount; ++i) {
        // The colour already held is the fallback, so a category missing from the profile keeps
        // the colour the constructor took from the scheme.
        m_foreColors[size_t(i)] = ReadColor(Numbered(kForeColor, i), m_foreColors[size_t(i)]);
        m_backColors[size_t(i)] = ReadColor(Numbered(kBackColor, i), m_backColors[size_t(i)]);
    }
    // A number that is no scheme (a later version's) keeps the default.
    if (const int n = GetProfileInt(kMain, kColorScheme, m_nColorScheme); n >= 0 && n < csCount)
        m_nColorScheme = n;

    m_strFindText = GetProfileString(kMain, kFindText);
    m_bFindMatchCase = ReadBool(kFindMatchCase, 0);
    m_bFindWholeWord = ReadBool(kFindWholeWord, 0);
    m_bFindDown = ReadBool(kFindDown, 1);
    // Placed only with both coordinates; INT_MAX is "not placed" and never clamped.
    const int x = GetProfileInt(kMain, kFindDialogX, INT_MAX);
    const int y = GetProfileInt(kMain, kFindDialogY, INT_MAX);
    m_ptFindDialog = x == INT_MAX || y == INT_MAX
        ? QPoint(INT_MAX, INT_MAX)
        : QPoint(std::clamp(x, kMinCoordinate, kMaxCoordinate), std::clamp(y, kMinCoordinate, kMaxCoordinate));

    // A missing count returns true and keeps the present list, while a stored count of 0 gives an
    // empty one. A failed read may have left part of the items behind, hence the reset to the
    // defaults.
    if (!ReadStringList(m_globalList, kGlobalListSection, kListCount, kListItem))
        ResetGlobalList();

    // Read into a separate list, so that the default tools stay in place unless ReadProfile
    // reports success.
    auto tools = std::make_unique<CToolList>();
    if (tools->ReadProfile(kToolsSection, kToolPrefix))
        m_pToolList = std::move(tools);

    // The path is searched for on disk at each load; the profile holds neither the path nor the
    // keywords.
    LoadKeywordFile(KeywordFilePath());
    m_runHistory.Load();

    // The palette and its names are rebuilt together and stay parallel: m_paletteNames[i] is the
    // string number for m_palette[i].
    m_palette.assign(std::begin(kPalette), std::end(kPalette));
    m_paletteNames.clear();
    for (UINT i = 0; i < 16; ++i)
        m_paletteNames.push_back(IDS_PALETTE_FIRST + i);
}

// Writes the general settings, then the loaded script's state and the run history, and flushes
// last so that the flush covers them. It also lets go of the tool lists and of the loaded file, so
// it belongs at the end of the object's use.
void CSettings::Save()
{
    // With a reset pending the profile is emptied and nothing is written back, including the file
    // state and the run history; continuing would store the old values again.
    if (m_bResetPending) {
        Profile::DeleteAll();
        Profile::Flush();
        return;
    }
    for (int i = 0; i < 2; ++i)
        WriteProfileString(kMain, kFont[i], m_fonts[size_t(i)].ToFontSpecString());
    WriteProfileInt(kMain, kAutoLinesBefore, m_nAutoLinesBefore);
    WriteProfileInt(kMain, kAutoLinesAfter, m_nAutoLinesAfter);
    WriteBool(kStartupWindow, m_bStartupWindow);
    WriteBool(kVariableTips, m_bVariableTips);
    WriteBool(kBreakpointTips, m_bBreakpointTips);
    WriteBool(kStopOnDie, m_bStopOnDie);
    WriteBool(kStopOnEvalDie, m_bStopOnEvalDie);
    WriteBool(kStopOnWarn, m_bStopOnWarn);
    WriteBool(kFollowForks, m_bFollowForks);
    WriteBool(kLineNumbers, m_bLineNumbers);
    WriteBool(kSyntaxColoring, m_bSyntaxColoring);
    WriteProfileInt(kMain, kTabWidth, m_nTabWidth);
    for (int i = 0; i < ccCount; ++i) {
        // Stored as a signed int; ReadColor compares with CLR_AUTOMATIC after the same cast, so
        // the automatic colour survives the round trip.
        WriteProfileInt(kMain, Numbered(kForeColor, i), int(m_foreColors[size_t(i)]));
        WriteProfileInt(kMain, Numbered(kBackColor, i), int(m_backColors[size_t(i)]));
    }
    WriteProfileInt(kMain, kColorScheme, m_nColorScheme);
    WriteProfileString(kMain, kFindText, m_strFindText);
    WriteBool(kFindMatchCase, m_bFindMatchCase);
    WriteBool(kFindWholeWord, m_bFindWholeWord);
    WriteBool(kFindDown, m_bFindDown);
    // An unplaced dialog has INT_MAX in its coordinates. They are written unchanged, and Load
    // takes INT_MAX as "not placed" again.
    WriteProfileInt(kMain, kFindDialogX, m_ptFindDialog.x());
    WriteProfileInt(kMain, kFindDialogY, m_ptFindDialog.y());
    WriteStringList(m_globalList, kGlobalListSection, kListCount, kListItem);
    if (m_pToolList)
        m_pToolList->WriteProfile(kToolsSection, kToolPrefix);

    // Both lists are gone from here on, so code that needs the tools must be finished with them
    // before Save. The null test above lets a later Save skip writing them.
    m_pToolList.reset();
    m_pToolMacros.reset();
    // Has to come before the flush. It takes a slot for the loaded script and forgets the script's
    // path, so a second Save does not write that state again.
    SaveFileState();
    m_runHistory.Save();
    Profile::Flush();
}

// Index 0 or 1; another index gives null. The pointer leads into this object, so changes made
// through it are what Save writes, and it must not outlive the settings.
CFontSpec* CSettings::GetFont(int i)
{
    return i == 0 || i == 1 ? &m_fonts[size_t(i)] : nullptr;
}

// clrDefault is returned both for a category out of range and for a colour set to automatic, so
// the caller decides what automatic looks like.
COLORREF CSettings::GetForeColor(int category, COLORREF clrDefault) const
{
    if (category < 0 || category >= ccCount || m_foreColors[size_t(category)] == CLR_AUTOMATIC)
        return clrDefault;
    return m_foreColors[size_t(category)];
}

COLORREF CSettings::GetBackColor(int category, COLORREF clrDefault) const
{
    if (category < 0 || category >= ccCount || m_backColors[size_t(category)] == CLR_AUTOMATIC)
        return clrDefault;
    return m_backColors[size_t(category)];
}

// The background is settled first because the desktop's text colour is chosen for a given
// background. A colour set by the user then takes precedence over that choice.
COLORREF CSettings::GetShownForeColor(int category) const
{
    const COLORREF clrBack = GetShownBackColor(category);
    return GetForeColor(category, DesktopForeColor(category, clrBack));
}

COLORREF CSettings::GetShownBackColor(int category) const
{
    return GetBackColor(category, DesktopBackColor(category));
}

// A category out of range is ignored without a report. CLR_AUTOMATIC may be passed and is stored
// as it is; the getters turn it into their default.
void CSettings::SetColors(int category, COLORREF fore, COLORREF back)
{
    if (category < 0 || category >= ccCount)
        return;
    m_foreColors[size_t(category)] = fore;
    m_backColors[size_t(category)] = back;
}

void CSettings::SetFindState(const std::string& text, bool matchCase, bool wholeWord, bool down)
{
    m_strFindText = text;
    m_bFindMatchCase = matchCase;
    m_bFindWholeWord = wholeWord;
    m_bFindDown = down;
}

void CSettings::ResetGlobalList()
{
    m_globalList.assign(std::begin(kGlobalDefaults), std::end(kGlobalDefaults));
}

// Takes a line counted from 0 and returns its index in m_breakLines, which is also the index of
// its condition in m_breakConditions. Lines outside the loaded script give -1 before the list is
// searched.
int CSettings::FindBreakpoint(int line) const
{
    if (line < 0 || line >= m_fileState.nLineCount)
        return -1;
    const auto it = std::find(m_breakLines.begin(), m_breakLines.end(), line);
    return it == m_breakLines.end() ? -1 : int(it - m_breakLines.begin());
}

// line1 counts from 1 and the stored lines from 0, so 12 removes the entries holding 11. Both
// lists lose the same index, which keeps lines and conditions paired. Going backwards means an
// erase does not shift entries still to be visited. A line without a breakpoint changes nothing.
void CSettings::RemoveBreakpoint(int line1)
{
    const int line = line1 - 1;
    for (size_t i = m_breakLines.size(); i-- > 0;) {
        if (m_breakLines[i] == line) {
            m_breakLines.erase(m_breakLines.begin() + std::ptrdiff_t(i));
            m_breakConditions.erase(m_breakConditions.begin() + std::ptrdiff_t(i));
        }
    }
}

// Removing first leaves one breakpoint per line and makes this serve for changing a condition too.
// The new entry goes to the end, so m_breakLines is in order of setting and not sorted by line;
// FindBreakpoint therefore searches linearly.
void CSettings::SetBreakpoint(int line1, const std::string& condition)
{
    RemoveBreakpoint(line1);
    m_breakLines.push_back(line1 - 1);
    m_breakConditions.push_back(condition);
}

void CSettings::ClearBreakpoints()
{
    m_breakLines.clear();
    m_breakConditions.clear();
}

// The binary search relies on m_bookmarks being strictly ascending, which LoadFileState
// establishes and ToggleBookmark keeps.
bool CSettings::HasBookmark(int line) const
{
    const auto it = std::lower_bound(m_bookmarks.begin(), m_bookmarks.end(), line);
    return it != m_bookmarks.end() && *it == line;
}

int CSettings::GetNextBookmark(int line, bool forward) const
{
    if (m_bookmarks.empty())
        return -1;
    const size_t n = m_bookmarks.size();
    // k is the first bookmark at or after line, so k - 1, where it exists, is the last one before
    // it.
    const size_t k = size_t(std::lower_bound(m_bookmarks.begin(), m_bookmarks.end(), line) - m_bookmarks.begin());
    if (k == n)   // every bookmark lies before line
        return forward ? m_bookmarks.front() : m_bookmarks.back();
    if (m_bookmarks[k] == line) {
        if (forward)
            return k + 1 < n ? m_bookmarks[k + 1] : m_bookmarks.front();
        return k > 0 ? m_bookmarks[k - 1] : m_bookmarks.back();
    }
    if (forward)
        return m_bookmarks[k];
    return k > 0 ? m_bookmarks[k - 1] : m_bookmarks.back();
}

void CSettings::ToggleBookmark(int line)
{
    // The position that shows whether the bookmark exists is also where a new one belongs, so
    // inserting there keeps the list ascending and free of repeats.
    const auto it = std::lower_bound(m_bookmarks.begin(), m_bookmarks.end(), line);
    if (it != m_bookmarks.end() && *it == line)
        m_bookmarks.erase(it);
    else
        m_bookmarks.insert(it, line);
}

void CSettings::AddConsoleHistory(const std::string& text)
{
    // An empty entry must stay out: ReadStringList fails on an empty item, and LoadFileState would
    // then drop the script's whole history. Only a repeat of the latest entry is skipped; the same
    // text further back may occur again.
    if (text.empty() || (!m_consoleHistory.empty() && m_consoleHistory.back() == text))
        return;
    // The oldest entry goes first. Reading stops at the same limit and starts with the oldest
    // item, so a longer list would lose its newest entries on the next load.
    if (int(m_consoleHistory.size()) >= MaxListItems)
        m_consoleHistory.erase(m_consoleHistory.begin());
    m_consoleHistory.push_back(text);
}

// Replaces the keywords with one per line of the file, leaving out blank lines and those whose
// first nonblank character is a semicolon. An empty path or one that is not a file leaves the list
// empty.
void CSettings::LoadKeywordFile(const std::string& path)
{
    m_keywords.clear();
    if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile())
        return;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::string word = Trim(line);
        if (!word.empty() && word[0] != ';')
            m_keywords.push_back(std::move(word));
    }
}

// Looks beside the program first and then in the data directory, and returns the first place where
// the file exists. An empty result means there is no keyword file, which LoadKeywordFile accepts.
std::string CSettings::KeywordFilePath()
{
    const QString name = LoadQString(IDS_KEYWORD_FILE);
    if (name.isEmpty())
        return std::string();
    QStringList dirs;
    // applicationDirPath needs an application object; without one, just the data directory is
    // searched.
    if (QCoreApplication::instance())
        dirs << QCoreApplication::applicationDirPath();
    dirs << QStringLiteral(PERLSCOPE_DATADIR);
    for (const QString& dir : dirs) {
        const QString path = dir + u'/' + name;
        if (QFileInfo(path).isFile())
            return path.toStdString();
    }
    return std::string();
}

void CSettings::ReadWheelLines()
{
    // The desktop's wheel setting as Qt reports it; without a GUI application, 3 lines.
    m_nWheelLines = 3;
    // The cast gives null both without an application and with one that has no GUI, and the 3
    // above then stands.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_nWheelLines = QGuiApplication::styleHints()->wheelScrollLines();
}

// The result separates three cases. Without a stored count it returns true and leaves list as it
// was, so the caller's defaults survive. With a good list it returns true and replaces the
// content. On an empty item it returns false with the items before it already in list, so the
// caller has to clear or reset it.
bool CSettings::ReadStringList(std::vector<std::string>& list, const std::string& section,
                               const std::string& countName, const std::string& itemPattern)
{
    const int count = GetProfileInt(section, countName, -1);
    if (count < 0)
        return true;
    // Bounds the reserve and the loop when a damaged profile holds a huge count.
    const int n = std::min(count, MaxListItems);
    list.clear();
    list.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        std::string item = GetProfileString(section, Numbered(itemPattern, i));
        if (item.empty())
            return false;
        list.push_back(std::move(item));
    }
    return true;
}

// Works like ReadStringList, with a negative item as the failure. -1 also stands for a missing
// item, so this form suits just lists of numbers from 0 up, such as line numbers.
bool CSettings::ReadIntList(std::vector<int>& list, const std::string& section,
                            const std::string& countName, const std::string& itemPattern)
{
    const int count = GetProfileInt(section, countName, -1);
    if (count < 0)
        return true;
    const int n = std::min(count, MaxListItems);
    list.clear();
    list.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const int item = GetProfileInt(section, Numbered(itemPattern, i), -1);
        if (item < 0)
            return false;
        list.push_back(item);
    }
    return true;
}

void CSettings::WriteStringList(const std::vector<std::string>& list, const std::string& section,
                                const std::string& countName, const std::string& itemPattern)
{
    // Items of a longer earlier list remain in the section, but the smaller count keeps the
    // readers from reaching them.
    WriteProfileInt(section, countName, int(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        WriteProfileString(section, Numbered(itemPattern, int(i)), list[i]);
}

void CSettings::WriteIntList(const std::vector<int>& list, const std::string& section,
                             const std::string& countName, const std::string& itemPattern)
{
    WriteProfileInt(section, countName, int(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        WriteProfileInt(section, Numbered(itemPattern, int(i)), list[i]);
}

// Returns the slots in use, the most recently used first, one character per slot: code 138 is slot
// 2. Codes below the first one and repeats are dropped, so the other methods can turn a character
// into a slot number without checking it. Of a repeated slot the first, more recent place counts.
std::string CSettings::ReadFileStateOrder()
{
    // The order characters are codes 136..255; the profile keeps them as their Latin-1
    // characters in UTF-8.
    const QByteArray raw = QString::fromStdString(GetProfileString(kMain, kFileStateOrder)).toLatin1();
    std::string order;
    for (const char c : raw) {
        const int code = static_cast<unsigned char>(c);
        if (code >= FileStateFirstCode && order.find(c) == std::string::npos)
            order += c;
        if (int(order.size()) == FileStateSlots)
            break;
    }
    return order;
}

// Returns the position in order, not the slot number; the slot is the character there minus
// FileStateFirstCode. The path is read from the profile for each slot tried, and -1 means the file
// has none.
int CSettings::FindFileStateSlot(const std::string& order, const CPath& path)
{
    for (size_t i = 0; i < order.size(); ++i) {
        const int slot = static_cast<unsigned char>(order[i]) - FileStateFirstCode;
        if (path.IsSamePath(CPath(GetProfileString(FileSection(slot), kFilePath))))
            return int(i);
    }
    return -1;
}

// Makes path the loaded script and brings in its watch list, breakpoints, bookmarks and console
// history. What was held for the previous script is dropped without being written, so
// SaveFileState has to run before this if it is to be kept. lineCount is the length of the new
// script and bounds its breakpoints and bookmarks.
void CSettings::LoadFileState(const std::string& path, int lineCount)
{
    m_fileState.path = CPath(path);
    m_fileState.nLineCount = lineCount;
    m_watchList.clear();
    ClearBreakpoints();
    m_bookmarks.clear();
    m_consoleHistory.clear();

    const std::string order = ReadFileStateOrder();
    const int pos = FindFileStateSlot(order, m_fileState.path);
    // A script without a slot starts with the empty lists just made; a slot is taken when its
    // state is first written.
    if (pos < 0)
        return;
    const std::string section = FileSection(static_cast<unsigned char>(order[size_t(pos)]) - FileStateFirstCode);

    if (!ReadStringList(m_watchList, section, kListCount, kListItem))
        m_watchList.clear();
    // Lines and conditions share one count, so two successful reads give lists of equal length. If
    // either fails both are dropped, since a line without its condition would break the pairing by
    // index.
    if (!ReadIntList(m_breakLines, section, kBreakpointCount, kBreakpointLine)
        || !ReadStringList(m_breakConditions, section, kBreakpointCount, kBreakpointCondition)) {
        ClearBreakpoints();
    } else {
        // Lines beyond the script go, like the bookmarks below: no line number near INT_MAX.
        for (size_t i = m_breakLines.size(); i-- > 0;) {
            // Lines count from 0, so a script of 100 lines keeps 0 to 99.
            if (m_breakLines[i] >= lineCount) {
                m_breakLines.erase(m_breakLines.begin() + std::ptrdiff_t(i));
                m_breakConditions.erase(m_breakConditions.begin() + std::ptrdiff_t(i));
            }
        }
    }
    if (!ReadIntList(m_bookmarks, section, kBookmarkCount, kBookmark)) {
        m_bookmarks.clear();
    } else {
        // Kept strictly ascending whatever the profile holds.
        std::sort(m_bookmarks.begin(), m_bookmarks.end());
        // unique removes neighbouring repeats and lower_bound needs sorted input, so both depend
        // on the sort before them.
        m_bookmarks.erase(std::unique(m_bookmarks.begin(), m_bookmarks.end()), m_bookmarks.end());
        m_bookmarks.erase(std::lower_bound(m_bookmarks.begin(), m_bookmarks.end(), lineCount),
                          m_bookmarks.end());
    }
    if (!ReadStringList(m_consoleHistory, section, kConsoleCount, kConsole))
        m_consoleHistory.clear();
}

// Gives path a slot, makes it the most recent and returns its profile section. A known file keeps
// its slot. A new one gets a free slot or, when they are all used, that of the file longest
// unused, whose state is thereby lost. The path and the new order are already in the profile on
// return; the caller writes the lists.
std::string CSettings::TakeFileStateSlot(const CPath& path)
{
    std::string order = ReadFileStateOrder();
    int pos = FindFileStateSlot(order, path);
    int slot = 0;
    const bool bNew = pos < 0;
    if (!bNew) {
        slot = static_cast<unsigned char>(order[size_t(pos)]) - FileStateFirstCode;
    } else if (int(order.size()) >= FileStateSlots) {
        // The last place in the order is the least recently used file.
        pos = FileStateSlots - 1;
        slot = static_cast<unsigned char>(order[size_t(pos)]) - FileStateFirstCode;
    } else {
        // The first slot number that the order does not use yet (its length, unless a
        // damaged order skipped numbers).
        pos = int(order.size());
        // If the order holds slots 0, 1 and 3, the search stops at 2. It ends within the slot
        // range because fewer than FileStateSlots are in use here.
        while (order.find(char(FileStateFirstCode + slot)) != std::string::npos)
            ++slot;
    }
    const std::string section = FileSection(slot);
    WriteProfileString(section, kFilePath, path.GetString());
    if (bNew) {
        // A slot taken over from another file keeps nothing of it.
        for (const std::string* pCount : {&kListCount, &kBreakpointCount, &kDisabledCount,
                                          &kBookmarkCount, &kConsoleCount})
            WriteProfileInt(section, *pCount, 0);
    }
    // The slot's old place goes before the slot is put in front, so it appears once: order 2, 0, 1
    // becomes 1, 2, 0 when slot 1 is taken. For an unused slot pos equals the length and there is
    // nothing to erase.
    if (pos < int(order.size()))
        order.erase(size_t(pos), 1);
    order.insert(order.begin(), char(FileStateFirstCode + slot));
    // The reverse of the conversion in ReadFileStateOrder: each byte becomes its Latin-1
    // character, stored as UTF-8.
    WriteProfileString(kMain, kFileStateOrder, QString::fromLatin1(order.data(), qsizetype(order.size())).toStdString());
    return section;
}

// Writes the loaded script's lists into its slot, and does nothing when no script is loaded. The
// disabled breakpoints are not held here, so those of an existing slot stay as they are.
void CSettings::SaveFileState()
{
    if (!m_fileState.path.IsEmpty()) {
        const std::string section = TakeFileStateSlot(m_fileState.path);
        WriteStringList(m_watchList, section, kListCount, kListItem);
        WriteIntList(m_breakLines, section, kBreakpointCount, kBreakpointLine);
        WriteStringList(m_breakConditions, section, kBreakpointCount, kBreakpointCondition);
        WriteIntList(m_bookmarks, section, kBookmarkCount, kBookmark);
        WriteStringList(m_consoleHistory, section, kConsoleCount, kConsole);
    }
    // The empty path marks the state as written: another call does nothing until LoadFileState
    // names a script again.
    m_fileState.path = CPath();
}

// Collects the breakpoints of the remembered files, the most recent file first, with the enabled
// ones of a file before its disabled ones. Files without breakpoints are left out. It reads the
// profile and changes neither that nor the loaded state.
std::vector<StoredFileBreakpoints> CSettings::ReadAllFileBreakpoints() const
{
    std::vector<StoredFileBreakpoints> files;
    const std::string order = ReadFileStateOrder();
    // The loaded file is the newest, also before its state has a slot.
    if (!m_fileState.path.IsEmpty() && FindFileStateSlot(order, m_fileState.path) < 0 && !m_breakLines.empty()) {
        StoredFileBreakpoints file;
        file.path = m_fileState.path;
        // These are passed on as enabled, since disabled breakpoints are kept just in a slot and
        // this file has none yet.
        for (size_t i = 0; i < m_breakLines.size(); ++i)
            file.breakpoints.push_back({m_breakLines[i], m_breakConditions[i], true});
        files.push_back(std::move(file));
    }
    for (const char c : order) {
        const std::string section = FileSection(static_cast<unsigned char>(c) - FileStateFirstCode);
        StoredFileBreakpoints file;
        file.path = CPath(GetProfileString(section, kFilePath));
        if (file.path.IsEmpty())
            continue;
        const bool bCurrent = file.path.IsSamePath(m_fileState.path);
        for (const bool bEnabled : {true, false}) {
            std::vector<int> lines;
            std::vector<std::string> conditions;
            if (bEnabled && bCurrent) {
                lines = m_breakLines;   // the loaded file's list may be newer than its slot
                conditions = m_breakConditions;
            } else {
                const std::string& count = bEnabled ? kBreakpointCount : kDisabledCount;
                // A missing count leaves both lists empty. A damaged one skips this half of the
                // file's breakpoints, and the other half is still used.
                if (!ReadIntList(lines, section, count, bEnabled ? kBreakpointLine : kDisabledLine)
                    || !ReadStringList(conditions, section, count,
                                       bEnabled ? kBreakpointCondition : kDisabledCondition))
                    continue;
            }
            for (size_t i = 0; i < lines.size() && i < conditions.size(); ++i)
                file.breakpoints.push_back({lines[i], conditions[i], bEnabled});
        }
        if (!file.breakpoints.empty())
            files.push_back(std::move(file));
    }
    return files;
}

// Replaces both the enabled and the disabled breakpoints of a file, loaded or not; an empty vector
// clears them. An empty path is ignored. The file becomes the most recently used, and a new one
// may push out the oldest.
void CSettings::WriteFileBreakpoints(const CPath& path, const std::vector<StoredBreakpoint>& breakpoints)
{
    if (path.IsEmpty())
        return;
    // Index 0 takes the enabled breakpoints and 1 the disabled ones, each in the order given.
    std::vector<int> lines[2];
    std::vector<std::string> conditions[2];
    for (const StoredBreakpoint& bp : breakpoints) {
        lines[bp.bEnabled ? 0 : 1].push_back(bp.nLine);
        conditions[bp.bEnabled ? 0 : 1].push_back(bp.strCondition);
    }
    // The loaded script's lists in memory must follow, or the next SaveFileState would write the
    // old breakpoints over the ones stored here.
    if (path.IsSamePath(m_fileState.path)) {
        m_breakLines = lines[0];
        m_breakConditions = conditions[0];
    }
    const std::string section = TakeFileStateSlot(path);
    WriteIntList(lines[0], section, kBreakpointCount, kBreakpointLine);
    WriteStringList(conditions[0], section, kBreakpointCount, kBreakpointCondition);
    WriteIntList(lines[1], section, kDisabledCount, kDisabledLine);
    WriteStringList(conditions[1], section, kDisabledCount, kDisabledCondition);
}

// Makes the text that ParsePlacement reads: left, top, right, bottom, minimized, maximized. A
// normal window from (100, 50) to (900, 650) gives " 100,  50, 900, 650,   0,   0,". Coordinates
// beyond -999 to 9999 are stored as the nearest limit.
std::string CSettings::FormatPlacement(const RECT& rcNormal, int showState, unsigned flags)
{
    int minimized = 0, maximized = 0;
    if (showState == SW_SHOWMAXIMIZED) {
        maximized = 1;
    } else if (showState == SW_SHOWMINIMIZED) {
        minimized = 1;
        // For a minimized window, flags that are not zero mean it returns to maximized. In the
        // other states flags is ignored.
        maximized = flags != 0 ? 1 : 0;
    }
    std::string text;
    for (const int n : {rcNormal.left, rcNormal.top, rcNormal.right, rcNormal.bottom, minimized, maximized})
        AppendPlacementField(text, n);
    return text;
}

// nShowCmd brings in the requested show state and takes out the one to use. An empty text returns
// false and leaves both parameters as they were. The minimized field is not read, so a window
// closed while minimized comes back normal or maximized unless the caller asks for minimized.
bool CSettings::ParsePlacement(const std::string& text, int& nShowCmd, WindowPlacement& placement)
{
    if (text.empty())
        return false;
    placement.rcNormalPosition.left = PlacementField(text, 0);
    placement.rcNormalPosition.top = PlacementField(text, 1);
    placement.rcNormalPosition.right = PlacementField(text, 2);
    placement.rcNormalPosition.bottom = PlacementField(text, 3);
    const bool maximized = PlacementField(text, 5) != 0;
    // A request to start minimized wins over the stored state; a stored maximized then survives as
    // the flag to restore to.
    if (nShowCmd == SW_SHOWMINIMIZED || nShowCmd == SW_MINIMIZE || nShowCmd == SW_SHOWMINNOACTIVE) {
        nShowCmd = SW_SHOWMINNOACTIVE;
        // Maximized is remembered here for the moment the window is restored.
        placement.flags = maximized ? WPF_RESTORETOMAXIMIZED : WPF_SETMINPOSITION;
    } else if (nShowCmd == SW_SHOWMAXIMIZED || maximized) {
        nShowCmd = SW_SHOWMAXIMIZED;
        placement.flags = WPF_RESTORETOMAXIMIZED;
    } else {
        nShowCmd = SW_SHOWNORMAL;
        placement.flags = WPF_SETMINPOSITION;
    }
    placement.showCmd = nShowCmd;
    return true;
}

void CSettings::SaveMainWindow(const RECT& rcNormal, int showState, unsigned flags)
{
    WriteProfileString(kMain, kMainWindow, FormatPlacement(rcNormal, showState, flags));
}

bool CSettings::RestoreMainWindow(int& nShowCmd, WindowPlacement& placement) const
{
    return ParsePlacement(GetProfileString(kMain, kMainWindow), nShowCmd, placement);
}

// Translates Qt's geometry and state into the form FormatPlacement stores; RestoreMainWindow with
// a QRect is its counterpart.
void CSettings::SaveMainWindow(const QRect& normalGeometry, Qt::WindowStates state)
{
    RECT rc;
    rc.left = normalGeometry.x();
    rc.top = normalGeometry.y();
    // x plus width, not QRect::right(), which is one less: x 100 and width 800 must give 900 for
    // the width to come back as 800.
    rc.right = normalGeometry.x() + normalGeometry.width();
    rc.bottom = normalGeometry.y() + normalGeometry.height();
    int showState = SW_SHOWNORMAL;
    unsigned flags = 0;
    // Tested first because Qt can report minimized and maximized together; the maximized part then
    // travels in flags.
    if (state & Qt::WindowMinimized) {
        showState = SW_SHOWMINIMIZED;
        flags = (state & Qt::WindowMaximized) ? WPF_RESTORETOMAXIMIZED : 0;
    } else if (state & Qt::WindowMaximized) {
        showState = SW_SHOWMAXIMIZED;
    }
    SaveMainWindow(rc, showState, flags);
}

// Asks for a normal start, so bMaximized depends on the stored field alone. Without a stored
// placement it returns false and leaves both outputs untouched, so the caller needs its own
// initial geometry.
bool CSettings::RestoreMainWindow(QRect& normalGeometry, bool& bMaximized) const
{
    int showCmd = SW_SHOWNORMAL;
    WindowPlacement placement;
    if (!RestoreMainWindow(showCmd, placement))
        return false;
    const RECT& rc = placement.rcNormalPosition;
    normalGeometry = QRect(QPoint(rc.left, rc.top), QSize(rc.Width(), rc.Height()));
    bMaximized = showCmd == SW_SHOWMAXIMIZED;
    return true;
}
