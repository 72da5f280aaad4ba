// The command table. Shortcuts follow what debugger users expect on Linux desktops: F5 Go,
// F10 / F11 / Shift+F11 stepping, Ctrl+F10 run to cursor, F9 toggles a breakpoint (Ctrl+F9 its properties), Ctrl+G go to line.
#include "app/CommandTable.h"
#include "res/Resource.h"

namespace {
// Stands in the rows that have no standard key of the platform. Such a row gives its shortcut as
// text in the next column, or nullptr there for none; the rows with a standard key leave the text
// null, so no row carries both.
constexpr auto U = QKeySequence::UnknownKey;
}

// Each row gives a command's id, its menu, its label with & before the mnemonic, and its shortcut
// as a standard key or as text. The rows of one menu stand together, in the order File, Edit,
// View, Debug, Tools, Help. An id is not a unique key: ID_DEBUG_QUIT has a row under File, with
// Shift+F5 and the name quit, and a bare one under Debug. A search from the front meets the fuller
// row first, so keep that order.
const std::vector<CommandInfo>& FrameCommands()
{
    // Built on the first call and shared by the later ones. No shortcut text occurs in two rows;
    // keep it so, and clear of the standard keys as well, because Qt treats a key bound twice in
    // one context as ambiguous and triggers neither action.
    static const std::vector<CommandInfo> table = {
        {ID_FILE_DEBUG_SCRIPT, "File", "&Debug script...", U, "Ctrl+Shift+O", nullptr, false},
        {ID_FILE_OPEN_RUN_FILE, "File", "Open file of the &run...", U, "Ctrl+P", "open-run-file", true},
        {ID_FILE_OPEN, "File", "&Open...", QKeySequence::Open, nullptr, nullptr, false},
        {ID_DEBUG_QUIT, "File", "&Quit debugging", U, "Shift+F5", "quit", true},
        {ID_APP_EXIT, "File", "E&xit", QKeySequence::Quit, nullptr, nullptr, true},

        {ID_EDIT_FIND, "Edit", "&Find...", QKeySequence::Find, nullptr, "find", false},
        {ID_EDIT_FIND_NEXT, "Edit", "Find &next", U, "F3", nullptr, false},
        {ID_EDIT_FIND_PREV, "Edit", "Find &previous", U, "Shift+F3", nullptr, false},
        {ID_EDIT_GOTO_LINE, "Edit", "&Go to line...", U, "Ctrl+G", nullptr, true},
        {ID_EDIT_TOGGLE_BOOKMARK, "Edit", "Toggle &bookmark", U, "Ctrl+F2", nullptr, true},
        {ID_EDIT_NEXT_BOOKMARK, "Edit", "Ne&xt bookmark", U, "F2", nullptr, false},
        {ID_EDIT_PREV_BOOKMARK, "Edit", "Pre&vious bookmark", U, "Shift+F2", nullptr, false},
        {ID_EDIT_CLEAR_BOOKMARKS, "Edit", "&Clear bookmarks", U, "Ctrl+Shift+F2", nullptr, false},

        {ID_VIEW_TOOLBAR, "View", "&Tool bar", U, nullptr, nullptr, false},
        {ID_VIEW_STATUS_BAR, "View", "&Status bar", U, nullptr, nullptr, false},
        {ID_VIEW_WATCH_BAR, "View", "&Watch", U, nullptr, nullptr, true},
        {ID_VIEW_AUTO_BAR, "View", "&Variables", U, nullptr, nullptr, false},
        {ID_VIEW_GLOBAL_BAR, "View", "&Global expressions", U, nullptr, nullptr, false},
        {ID_VIEW_OUTPUT_BAR, "View", "&Output", U, nullptr, nullptr, false},
        {ID_VIEW_CALL_STACK_BAR, "View", "&Call stack", U, nullptr, nullptr, false},
        {ID_VIEW_ACTIVATE_WATCH, "View", "Go to watch list", U, "Alt+3", nullptr, true},
        {ID_VIEW_ACTIVATE_AUTO, "View", "Go to variables list", U, "Alt+4", nullptr, false},
        {ID_VIEW_ACTIVATE_GLOBAL, "View", "Go to global list", U, "Alt+5", nullptr, false},

        {ID_DEBUG_EXEC_1, "Debug", "&Go", U, "F5", "go", false},
        {ID_DEBUG_32818, "Debug", "&Break", U, "Ctrl+Pause", "break", false},
        // Shift+F5 is Quit's; the frame gives it to Stop in a run the window started (see
        // CMainFrame::GiveQuitKeyToStop), where Stop is the usual way to end the script.
        {ID_DEBUG_STOP, "Debug", "S&top", U, nullptr, "stop", false},
        {ID_DEBUG_RESTART, "Debug", "Re&start", U, "Ctrl+Shift+F5", "restart", false},
        {ID_DEBUG_EXEC_2, "Debug", "Step &into", U, "F11", "step-into", true},
        {ID_DEBUG_EXEC_3, "Debug", "Step &over", U, "F10", "step-over", false},
        {ID_DEBUG_EXEC_4, "Debug", "Step o&ut", U, "Shift+F11", "step-out", false},
        {ID_DEBUG_EXEC_TO_CARET, "Debug", "&Run to cursor", U, "Ctrl+F10", "run-to-cursor", false},
        {ID_DEBUG_AT_CARET, "Debug", "&Advance to cursor", U, "Ctrl+Shift+F10", nullptr, false},
        {ID_DEBUG_SHOW_LINE, "Debug", "&Show execution point", U, "Alt+Num+*", "show-execution-point", false},
        {ID_DEBUG_TOGGLE_BREAKPOINT, "Debug", "Toggle brea&kpoint", U, "F9", "breakpoint", true},
        {ID_DEBUG_BREAKPOINT_HERE, "Debug", "Breakpoint &properties...", U, "Ctrl+F9", nullptr, false},
        {ID_DEBUG_ENABLE_BREAKPOINT, "Debug", "Disa&ble breakpoint", U, nullptr, nullptr, false},
        {ID_DEBUG_BREAKPOINTS, "Debug", "Breakpoi&nts...", U, "Ctrl+B", nullptr, false},
        {ID_DEBUG_CLEAR_BREAKPOINTS, "Debug", "&Clear all breakpoints", U, "Ctrl+Shift+F9", nullptr, false},
        {ID_DEBUG_EVALUATE, "Debug", "&Evaluate...", U, "Shift+F9", "evaluate", true},
        {ID_DEBUG_CONSOLE, "Debug", "Conso&le...", U, "Ctrl+K", nullptr, false},
        {ID_DEBUG_COMMAND, "Debug", "Debugger co&mmand...", U, "Ctrl+Shift+K", nullptr, false},
        {ID_DEBUG_CALL_STACK, "Debug", "Call s&tack", U, "Ctrl+T", "call-stack", false},
        {ID_DEBUG_QUIT, "Debug", "&Quit", U, nullptr, nullptr, true},

        {ID_TOOLS_CUSTOMIZE, "Tools", "&Customize tools...", U, nullptr, nullptr, true},
        {ID_APP_OPTIONS, "Tools", "&Options...", QKeySequence::Preferences, nullptr, nullptr, false},

        {ID_HELP_INDEX, "Help", "&Contents", QKeySequence::HelpContents, nullptr, nullptr, false},
        {ID_APP_ABOUT, "Help", "&About Perlscope", U, nullptr, nullptr, true},
    };
    return table;
}

// The ids of the tool bar from left to right, with 0 marking a break between groups: nine for
// running the script, four for looking into it, two for files and searching. A caller must test
// for 0 before looking an id up, as no command row is meant by it.
const std::vector<unsigned>& ToolBarCommands()
{
    // Each id here has a row in FrameCommands whose sixth column holds a name, such as step-into
    // for ID_DEBUG_EXEC_2, and each row with such a name is on the bar. A command added here needs
    // its row there too; for ID_DEBUG_QUIT the name is only in the File row.
    static const std::vector<unsigned> bar = {
        ID_DEBUG_EXEC_1, ID_DEBUG_EXEC_2, ID_DEBUG_EXEC_3, ID_DEBUG_EXEC_4, ID_DEBUG_EXEC_TO_CARET,
        ID_DEBUG_32818, ID_DEBUG_STOP, ID_DEBUG_RESTART, ID_DEBUG_QUIT, 0,
        ID_DEBUG_SHOW_LINE, ID_DEBUG_TOGGLE_BREAKPOINT, ID_DEBUG_EVALUATE, ID_DEBUG_CALL_STACK, 0,
        ID_FILE_OPEN_RUN_FILE, ID_EDIT_FIND,
    };
    return bar;
}
