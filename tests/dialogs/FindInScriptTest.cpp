// Find in the script pane: the search loop (wrapping, the start line left out, whole words,
// letter case, literal text), its feedback (beeps, message 50072) and Find next / previous.
#include "DialogTestSupport.h"
#include "platform/Events.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "dialogs/FindInScript.h"
#include <QCoreApplication>
#include <QWidget>

namespace {
// A pane over a list of lines whose current line the search may move.
struct FakePane {
    std::vector<std::string> lines;
    int nCurLine = 0;
    // The line count and the current line are copied at the call, while the two callbacks reach
    // into this pane. The pane must therefore outlive the scope, and a search that should start
    // from a moved line needs a new Scope().
    CFindScope Scope()
    {
        CFindScope s;
        s.nLineCount = int(lines.size());
        s.nCurLine = nCurLine;
        s.fnLineText = [this](int i) { return lines[size_t(i)]; };
        s.fnSetCurrentLine = [this](int i) { nCurLine = i; };
        return s;
    }
};

// One row of the search table: a pane, the search options and the expected line. bWrapped counts
// only for rows that find something, so rows with -1 just leave it false.
struct SearchCase {
    const char* name;
    std::vector<std::string> lines;
    int nCurLine;
    const char* text;
    bool bMatchCase, bWholeWord, bDown;
    int nExpected;    // -1: not found
    bool bWrapped;
};

const SearchCase kCases[] = {
    {"no lines", {}, 0, "x", false, false, true, -1, false},
    {"one line holding the text", {"x"}, 0, "x", false, false, true, -1, false},
    {"only on the current line", {"a", "foo", "b"}, 1, "foo", false, false, true, -1, false},
    {"next line down", {"foo", "a", "foo"}, 1, "foo", false, false, true, 2, false},
    {"above, searching down, wraps", {"foo", "a", "b"}, 1, "foo", false, false, true, 0, true},
    {"above, searching up, no wrap", {"foo", "a", "b"}, 1, "foo", false, false, false, 0, false},
    {"below, searching up, wraps", {"a", "b", "foo"}, 1, "foo", false, false, false, 2, true},
    {"nearest going up", {"foo", "foo", "a"}, 2, "foo", false, false, false, 1, false},
    {"whole word: second occurrence qualifies", {"a", "xfoo foo"}, 0, "foo", false, true, true, 1, false},
    {"whole word: underscore joins", {"a", "foo_bar"}, 0, "foo", false, true, true, -1, false},
    {"whole word: digit joins", {"a", "foo1"}, 0, "foo", false, true, true, -1, false},
    {"whole word: line start and end", {"a", "foo"}, 0, "foo", false, true, true, 1, false},
    {"whole word: punctuation bounds", {"a", "$foo->{x}"}, 0, "foo", false, true, true, 1, false},
    {"whole word off: inside a word", {"a", "xfooy"}, 0, "foo", false, false, true, 1, false},
    {"case off: lower", {"a", "print 1"}, 0, "Print", false, false, true, 1, false},
    {"case off: upper", {"a", "PRINT 1"}, 0, "Print", false, false, true, 1, false},
    {"case on: other case", {"a", "print 1"}, 0, "Print", true, false, true, -1, false},
    {"case on: same case", {"a", "print", "Print"}, 0, "Print", true, false, true, 2, false},
    {"dot is literal", {"a", "axb", "a.b"}, 0, "a.b", false, false, true, 2, false},
    {"star is literal", {"a", "aaa", "a*"}, 0, "a*", false, false, true, 2, false},
    {"bracket is literal", {"a", "$x", "$x[0]"}, 0, "$x[", false, false, true, 2, false},
    {"backslash is literal", {"a", "n", "\\n"}, 0, "\\n", false, false, true, 2, false},
    {"current line out of range is clamped", {"foo", "a"}, 7, "foo", false, false, true, 0, true},
};
}

TEST(FindScriptLine, Cases)
{
    for (const SearchCase& c : kCases) {
        FakePane pane{c.lines, c.nCurLine};
        // The flag starts as the opposite of the expected value, so a search that finds a line but
        // does not write the flag fails the case.
        bool bWrapped = !c.bWrapped;
        const int line = FindScriptLine(pane.Scope(), c.text, c.bMatchCase, c.bWholeWord, c.bDown, bWrapped);
        EXPECT_EQ(line, c.nExpected) << c.name;
        if (line >= 0) {
            EXPECT_EQ(bWrapped, c.bWrapped) << c.name;
        }
    }
}

// FindInScript reports through message boxes and beeps and FindAgain reads the stored search, so
// these tests need the hooks and the settings store. FindScriptLine above needs neither.
class FindInScriptTest : public DialogTest {};

TEST_F(FindInScriptTest, EmptyTextBeepsAndDoesNothing)
{
    FakePane pane{{"a", "b"}, 0};
    // An empty text is refused with a beep before any line is looked at; no message box appears.
    EXPECT_FALSE(FindInScript(pane.Scope(), "", false, false, true));
    EXPECT_EQ(m_beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(pane.nCurLine, 0);
}

TEST_F(FindInScriptTest, NotFoundShowsMessageAndKeepsLine)
{
    // The text stands on the start line only, which the search leaves out, so this counts as not
    // found.
    FakePane pane{{"a", "foo", "b"}, 1};
    EXPECT_FALSE(FindInScript(pane.Scope(), "foo", false, false, true));
    ASSERT_EQ(m_boxes.size(), 1u);
    // The searched text is put into string 50072, and the same number serves as the help id.
    EXPECT_EQ(m_boxes[0].text, FormatString1(50072, "foo"));
    EXPECT_TRUE(m_boxes[0].text.contains("foo"));
    EXPECT_EQ(m_boxes[0].nType, MB_ICONEXCLAMATION);
    EXPECT_EQ(m_boxes[0].nHelpId, 50072u);
    EXPECT_TRUE(m_beeps.empty());
    EXPECT_EQ(pane.nCurLine, 1);
}

TEST_F(FindInScriptTest, WrapBeepsAsteriskAndMoves)
{
    FakePane pane{{"foo", "a", "b"}, 1};
    EXPECT_TRUE(FindInScript(pane.Scope(), "foo", false, false, true));
    EXPECT_EQ(pane.nCurLine, 0);
    EXPECT_EQ(m_beeps, std::vector<UINT>{MB_ICONASTERISK});

    m_beeps.clear();
    pane.nCurLine = 1;
    EXPECT_TRUE(FindInScript(pane.Scope(), "foo", false, false, false));
    EXPECT_EQ(pane.nCurLine, 0);
    EXPECT_TRUE(m_beeps.empty()) << "found going up without passing the start";
    EXPECT_TRUE(m_boxes.empty());
}

namespace {
// A window that records the commands posted to it.
class CommandSink : public QWidget {
public:
    std::vector<UINT> commands;
    bool event(QEvent* e) override
    {
        // The cast below is valid only for WM_COMMAND, so the message number is checked first.
        // Other events go on to QWidget, which needs them to work as a window.
        if (CMessageEvent::MessageOf(e) == WM_COMMAND) {
            commands.push_back(static_cast<CCommandEvent*>(e)->m_nID);
            return true;
        }
        return QWidget::event(e);
    }
};
}

TEST_F(FindInScriptTest, FindAgainWithoutTextOpensFindDialog)
{
    CommandSink view;
    FakePane pane{{"a", "b"}, 0};
    // The store is fresh and remembers no text, so there is nothing to repeat and the view is
    // asked to open the Find dialog instead.
    FindAgain(&view, pane.Scope(), true);
    // The command is posted, not sent, and reaches the view only when the queue is emptied.
    QCoreApplication::sendPostedEvents(&view);
    EXPECT_EQ(view.commands, std::vector<UINT>{ID_EDIT_FIND});
    EXPECT_TRUE(m_beeps.empty());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FindInScriptTest, FindAgainUsesRememberedSearchInGivenDirection)
{
    CommandSink view;
    // The arguments are text, match case, whole word and down. Down is remembered here although
    // both searches below go up, which shows that the direction passed to FindAgain wins.
    m_pSettings->SetFindState("Foo", true, true, true);
    FakePane pane{{"Foo x", "foo", "a", "Foo", "Foo_"}, 2};

    FindAgain(&view, pane.Scope(), false);   // up: skips "foo" (case), finds line 0
    EXPECT_EQ(pane.nCurLine, 0);
    FindAgain(&view, pane.Scope(), false);   // up again: wraps past "Foo_" (no whole word)
    EXPECT_EQ(pane.nCurLine, 3);
    EXPECT_EQ(m_beeps, std::vector<UINT>{MB_ICONASTERISK});
    EXPECT_TRUE(m_pSettings->GetFindDown()) << "the remembered direction stays";
    // Emptying the queue first makes sure that a posted Find command would be seen by the check
    // below.
    QCoreApplication::sendPostedEvents(&view);
    EXPECT_TRUE(view.commands.empty());
}
