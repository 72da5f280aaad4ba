// The Tools menu: tool items in place of the placeholder with their commands, labels and
// accelerators, the grayed placeholder of an empty list, rebuilding, and starting a tool with its
// error messages and the report of a tool that failed.
#include "dialogs/DialogTestSupport.h"
#include "platform/CmdTarget.h"
#include "platform/Events.h"
#include "platform/StringTable.h"
#include "tools/ToolList.h"
#include "app/ToolsMenu.h"
#include "ui/WndUtil.h"
#include "views/OutputPane.h"
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

namespace {
// Command ID for the fixed items around the tools, with kOther + 1 for the second one. It lies
// well away from the tool commands that start at 32797, so a tool item can't be mistaken for a
// neighbour.
constexpr UINT kOther = 40000;

// A window whose menu bar holds a Tools menu: "Customize", the placeholder (32797), "Options";
// it records the commands posted to it.
class ToolsWindow : public QMainWindow {
public:
    // The order of the items matters: the placeholder has to be the second one, because Update
    // passes position 1 as its index.
    ToolsWindow()
    {
        m_pMenu = menuBar()->addMenu("Tools");
        SetCommandId(m_pMenu->addAction("Customize"), kOther);
        // The window is the parent, and adding an existing action to a QMenu does not hand over
        // ownership. Taking the item out of the menu therefore leaves it alive until the window
        // goes.
        m_pPlaceholder = new QAction("(no tools)", this);
        m_pMenu->addAction(m_pPlaceholder);
        SetCommandId(m_pPlaceholder, 32797);
        SetCommandId(m_pMenu->addAction("Options"), kOther + 1);
    }
    // Swallows WM_COMMAND after noting its ID, so a test can read which commands arrived. The cast
    // relies on an event with that message number being a CCommandEvent; other events go on to
    // QMainWindow.
    bool event(QEvent* e) override
    {
        if (CMessageEvent::MessageOf(e) == WM_COMMAND) {
            m_commands.push_back(static_cast<CCommandEvent*>(e)->m_nID);
            return true;
        }
        return QMainWindow::event(e);
    }
    // Runs the update protocol for the item at the placeholder's position.
    CCmdUI Update(CToolList& list, UINT nFlags)
    {
        // Filled as for an update of the placeholder and returned by value, so the test can see
        // how UpdateMenu moved the index and the ID and whether it set the enabled state.
        CCmdUI ui;
        ui.m_nID = 32797;
        ui.m_nIndex = 1;
        ui.m_pMenu = m_pMenu;
        UpdateMenu(list, &ui, nFlags);
        return ui;
    }
    QStringList Texts() const
    {
        QStringList t;
        for (QAction* a : m_pMenu->actions())
            t << a->text();
        return t;
    }
    QMenu* m_pMenu;
    // QPointer turns null when the action is deleted, which lets a test tell "taken out of the
    // menu" from "deleted".
    QPointer<QAction> m_pPlaceholder;   // the window's own item
    std::vector<UINT> m_commands;
};

// Adds tools labelled Tool0, Tool1 and so on. Building the menu doesn't run "prog", so no such
// program has to exist.
void Fill(CToolList& list, int n)
{
    for (int i = 0; i < n; ++i)
        list.Add({"Tool" + std::to_string(i), "prog", "", ""});
}
}

class ToolsMenuTest : public DialogTest {};

TEST_F(ToolsMenuTest, ToolsReplacePlaceholderWithCommandsAndAccelerators)
{
    ToolsWindow w;
    CToolList list;
    Fill(list, 16);
    const CCmdUI ui = w.Update(list, 0);
    EXPECT_EQ(list.GetPlaceholder(), "(no tools)");

    const QList<QAction*> items = w.m_pMenu->actions();
    // 16 tools plus "Customize" and "Options" make 18; a placeholder left in place would make 19.
    ASSERT_EQ(items.size(), 18);
    EXPECT_EQ(items.first()->text(), "Customize");
    EXPECT_EQ(items.last()->text(), "Options");
    for (int i = 0; i < 16; ++i) {
        QAction* a = items[i + 1];
        // Tool i sits at position i + 1 and has command 32797 + i, so the sixteenth has 32812.
        EXPECT_EQ(GetCommandId(a), 32797u + UINT(i)) << i;
        EXPECT_EQ(a->text().toStdString(), list.GetMenuText(i)) << i;
        EXPECT_TRUE(a->isEnabled()) << i;
    }
    // The samples sit where the numbering changes: indexes 0 to 8 give Ctrl+1 to Ctrl+9, index 9
    // gives Ctrl+0, and from index 10 Shift is added and the digits start again at 1.
    const struct { int i; const char* key; } kLabels[] = {
        {0, "Ctrl+1"}, {8, "Ctrl+9"}, {9, "Ctrl+0"}, {10, "Ctrl+Shift+1"}, {15, "Ctrl+Shift+6"},
    };
    for (const auto& l : kLabels) {
        // A tab divides a menu text from its accelerator. The label and the real shortcut are
        // checked apart, since one could be right without the other.
        EXPECT_TRUE(items[l.i + 1]->text().endsWith(QString("\t") + l.key)) << l.i;
        EXPECT_EQ(items[l.i + 1]->shortcut(), QKeySequence(l.key)) << l.i;
    }
    // The first tool takes the placeholder's position 1, so the last of 16 is at 1 + 15 = 16, and
    // its ID is 32797 + 15 = 32812.
    EXPECT_EQ(ui.m_nIndex, 16u) << "the index of the last tool item";
    EXPECT_EQ(ui.m_nID, 32812u);
    EXPECT_TRUE(ui.m_bEnableChanged);
    EXPECT_TRUE(w.m_pPlaceholder) << "the owner's item is taken out, not deleted";
}

TEST_F(ToolsMenuTest, RebuildAfterChangesLeavesNoStaleItems)
{
    ToolsWindow w;
    CToolList list;
    Fill(list, 3);
    w.Update(list, 0);
    // Tool1 and Tool2 are left, and the former Tool1 is renamed. The second update has to take out
    // three old items and put in two, so both a leftover item and an old label would show in the
    // texts.
    list.Remove(0);
    list.GetAt(0)->m_strMenuText = "Renamed";
    w.Update(list, TMF_GRAYED);
    EXPECT_EQ(w.Texts(), QStringList({"Customize", QString::fromStdString(list.GetMenuText(0)),
                                      QString::fromStdString(list.GetMenuText(1)), "Options"}));
    EXPECT_FALSE(w.m_pMenu->actions()[1]->isEnabled()) << "flag 1 grays the tools";
}

TEST_F(ToolsMenuTest, EmptyListShowsGrayedPlaceholderUnlessFlagTwo)
{
    // The order of the updates matters: the first one runs while the window's placeholder is still
    // in the menu and keeps its text in the list, which the empty list then shows again.
    ToolsWindow w;
    CToolList list;
    Fill(list, 1);
    w.Update(list, 0);   // remembers the placeholder text
    list.Remove(0);
    w.Update(list, 0);
    ASSERT_EQ(w.Texts(), QStringList({"Customize", "(no tools)", "Options"}));
    // Looked up by position and not through m_pPlaceholder, so the test does not depend on whether
    // the same action comes back.
    QAction* placeholder = w.m_pMenu->actions()[1];
    EXPECT_EQ(GetCommandId(placeholder), 32797u);
    EXPECT_FALSE(placeholder->isEnabled());

    w.Update(list, TMF_NOPLACEHOLDER);
    EXPECT_EQ(w.Texts(), QStringList({"Customize", "Options"}));
}

TEST_F(ToolsMenuTest, ChoosingAToolPostsItsCommandToTheWindow)
{
    ToolsWindow w;
    CToolList list;
    Fill(list, 2);
    w.Update(list, 0);
    // Position 2 is the second tool, after "Customize" and the first tool, hence command 32798.
    w.m_pMenu->actions()[2]->trigger();
    // The command is posted, not sent. Delivering the window's posted events here makes it arrive
    // without running an event loop.
    QCoreApplication::sendPostedEvents(&w);
    EXPECT_EQ(w.m_commands, std::vector<UINT>{32798});
}

TEST_F(ToolsMenuTest, WithoutMenuOnlyEnables)
{
    CToolList list;
    // No menu is set, so UpdateMenu has no items to build and can do no more than set the enabled
    // state.
    CCmdUI ui;
    ui.m_nID = 32797;
    UpdateMenu(list, &ui, TMF_GRAYED);
    EXPECT_FALSE(ui.m_bEnabled);
    UpdateMenu(list, &ui, 0);
    EXPECT_TRUE(ui.m_bEnabled);
}

TEST_F(ToolsMenuTest, StartFailuresShowTheirMessages)
{
    const QString notExecutable = m_dir.filePath("data.txt");
    {
        // A newly created file has no execute permission, which is what the last case needs. The
        // inner block closes it before a tool is started.
        QFile f(notExecutable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    struct Case {
        const char* name;
        std::string command, directory;
        QString text;
        UINT nHelpId;
    };
    // Each message names what it is about: the program, or the directory.
    const QString missing = m_dir.filePath("nothing-here"), noDir = m_dir.filePath("no-dir");
    // The expected texts come from the same string table, so the test checks which message is
    // chosen and what is put into it, not its wording. The directory cases use "sh", which can be
    // found, so that the directory alone is at fault.
    const Case cases[] = {
        {"program missing", missing.toStdString(), "", FormatString1(50002, missing), 50002},
        {"program not on the path", "perlscope-no-such-program", "",
         FormatString1(50002, "perlscope-no-such-program"), 50002},
        {"directory missing", "sh", noDir.toStdString(), FormatString1(50003, noDir), 50003},
        {"directory is a file", "sh", notExecutable.toStdString(), FormatString1(50003, notExecutable), 50003},
        {"program not executable", notExecutable.toStdString(), "", FormatString2(50005, notExecutable, "5"), 50005},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        CToolList list;
        list.Add({"T", c.command, "-c true", c.directory});
        OnToolCommand(list, 32797, ToolScriptFacts());
        // The box is there as soon as the call returns: a failure to start is reported at once,
        // with no message loop in between.
        ASSERT_EQ(m_boxes.size(), 1u) << c.name;
        EXPECT_EQ(m_boxes[0].text, c.text) << c.name;
        EXPECT_EQ(m_boxes[0].nType, MB_ICONEXCLAMATION) << c.name;
        EXPECT_EQ(m_boxes[0].nHelpId, c.nHelpId) << c.name;
    }
}

TEST_F(ToolsMenuTest, CommandWithoutToolDoesNothingAndGoodToolStarts)
{
    CToolList list;
    list.Add({"T", "sh", "-c true", ""});
    // 32798 - 32797 gives index 1, but the list holds a single tool at index 0.
    OnToolCommand(list, 32798, ToolScriptFacts());   // beyond the last tool
    OnToolCommand(list, 32813, ToolScriptFacts());   // the extra command of the range
    OnToolCommand(list, 32797, ToolScriptFacts());
    EXPECT_TRUE(m_boxes.empty());
}

// What a failed tool printed was once thrown away: now it is shown with how the tool ended, in a
// message box without a pane, in the pane when the run has one.
TEST_F(ToolsMenuTest, AFailedToolShowsItsStatusAndOutput)
{
    // The first tool writes to both output streams, so the report has to hold both in order. In
    // the second, $$ is the shell's own process ID, so the shell ends itself by SIGTERM, signal
    // 15.
    CToolList list;
    list.Add({"Exits", "sh", "-c \"echo out; echo err >&2; exit 3\"", ""});
    list.Add({"Killed", "sh", "-c \"echo dying; kill -TERM $$\"", ""});
    list.Add({"Silent", "sh", "-c \"exit 4\"", ""});
    const struct {
        const char* name;
        UINT nID;
        QString text;
    } cases[] = {
        {"exit status", 32797, FormatString2(50170, "sh", "3") + " " + LoadQString(50173) + "\n\nout\nerr\n"},
        {"signal", 32798, FormatString2(50171, "sh", "15") + " " + LoadQString(50173) + "\n\ndying\n"},
        {"no output", 32799, FormatString2(50170, "sh", "4") + " " + LoadQString(50172)},
    };
    QObject context;
    for (const auto& c : cases) {
        m_boxes.clear();
        // The last function supplies the pane; returning null sends the report to a message box.
        OnToolCommand(list, c.nID, ToolScriptFacts(), &context, [] { return nullptr; });
        EXPECT_TRUE(m_boxes.empty()) << c.name << ": the window does not wait for the tool";
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_boxes.empty(); }, 10000)) << c.name;
        EXPECT_EQ(m_boxes[0].text, c.text) << c.name;
        EXPECT_EQ(m_boxes[0].nType, MB_ICONEXCLAMATION) << c.name;
    }

    QMainWindow window;
    COutputPane pane;
    ASSERT_TRUE(pane.Create(&window, 1));
    // Hidden first, so that finding it visible at the end proves the report brought it up.
    pane.hide();
    m_boxes.clear();
    OnToolCommand(list, 32797, ToolScriptFacts(), &context, [&pane] { return &pane; });
    // "err" is the last thing the tool prints, so once it is there the whole report can be
    // compared. In the pane one line end follows the heading, where the box has an empty line
    // between.
    ASSERT_TRUE(QTest::qWaitFor([&pane] { return pane.GetText().contains("err"); }, 10000));
    EXPECT_EQ(pane.GetText(), FormatString2(50170, "sh", "3") + " " + LoadQString(50173) + "\nout\nerr\n");
    EXPECT_FALSE(pane.isHidden()) << "the pane is shown";
    EXPECT_TRUE(m_boxes.empty());
}
