// Command and resource identifiers shared by the menus, tool bar, accelerators and handlers.
// The numbered debugger commands keep their fixed values; the others are this program's own.
// Numbers taken outside this file: 32791-32795 the list-edit bar (ui/ListEditBar.h), 32819 and
// 32822-32824 the expression lists' own commands (views/ExprListView.h).
#pragma once

// Debugger commands handled by the document.
constexpr unsigned ID_DEBUG_EXEC_1 = 32768;             // Go
constexpr unsigned ID_DEBUG_CONSOLE = 32769;
constexpr unsigned ID_DEBUG_BREAKPOINTS = 32770;
constexpr unsigned ID_DEBUG_BREAKPOINT_HERE = 32772;
constexpr unsigned ID_DEBUG_EVALUATE = 32773;
constexpr unsigned ID_DEBUG_CLEAR_BREAKPOINTS = 32774;
constexpr unsigned ID_DEBUG_EXEC_TO_CARET = 32775;      // Run to cursor
constexpr unsigned ID_DEBUG_SHOW_LINE = 32776;
constexpr unsigned ID_DEBUG_EXEC_2 = 32777;             // Step into
constexpr unsigned ID_DEBUG_EXEC_3 = 32778;             // Step over
constexpr unsigned ID_DEBUG_EXEC_4 = 32779;             // Step out
constexpr unsigned ID_DEBUG_QUIT = 32780;
constexpr unsigned ID_DEBUG_AT_CARET = 32781;           // Advance to cursor
constexpr unsigned ID_TOOLS_CUSTOMIZE = 32796;          // tools dialog
constexpr unsigned ID_TOOL_FIRST = 32797;               // user tools 32797..32812 (16)
constexpr unsigned ID_TOOL_LAST = 32812;
constexpr unsigned ID_DEBUG_COMMAND = 32815;
constexpr unsigned ID_SCRIPT_LOADED = 32816;            // load follow-ups posted to the frame
constexpr unsigned ID_SCRIPT_LOAD_FAILED = 32817;
constexpr unsigned ID_DEBUG_32818 = 32818;              // Break
constexpr unsigned ID_DEBUG_CALL_STACK = 32820;
constexpr unsigned ID_DEBUG_TOGGLE_BREAKPOINT = 32825;  // F9 and a click in the margin

// Script view commands.
constexpr unsigned ID_EDIT_GOTO_LINE = 32771;            // also the status bar's line pane double-click
constexpr unsigned ID_EDIT_TOGGLE_BOOKMARK = 32831;
constexpr unsigned ID_EDIT_NEXT_BOOKMARK = 32832;
constexpr unsigned ID_EDIT_PREV_BOOKMARK = 32833;
constexpr unsigned ID_EDIT_CLEAR_BOOKMARKS = 32834;
constexpr unsigned ID_EDIT_FIND = 0xE102;
constexpr unsigned ID_EDIT_FIND_NEXT = 32835;
constexpr unsigned ID_EDIT_FIND_PREV = 32836;
constexpr unsigned ID_VIEW_ACTIVATE_WATCH = 32840;
constexpr unsigned ID_VIEW_ACTIVATE_GLOBAL = 32841;
constexpr unsigned ID_VIEW_ACTIVATE_AUTO = 32842;

// Expression list commands (context menus of the lists).
constexpr unsigned ID_LIST_ADD_TO_WATCH = 32850;
constexpr unsigned ID_LIST_ADD_TO_GLOBAL = 32851;
constexpr unsigned ID_LIST_HIDE = 32852;
constexpr unsigned ID_LIST_INSERT = 32853;
constexpr unsigned ID_LIST_EDIT = 32854;
constexpr unsigned ID_LIST_DELETE = 32855;
constexpr unsigned ID_LIST_COPY_VALUE = 32856;   // the selected row's full value to the clipboard
constexpr unsigned ID_LIST_VIEW_VALUE = 32857;   // ... in a window of its own
constexpr unsigned ID_LIST_SET_VALUE = 32858;    // assign a new value to the selected node
constexpr unsigned ID_LIST_STRINGIFY = 32859;    // the node's value with ties and overloads run

// Application and frame commands.
constexpr unsigned ID_APP_ABOUT = 0xE140;
constexpr unsigned ID_APP_EXIT = 0xE141;
constexpr unsigned ID_APP_OPTIONS = 32860;
constexpr unsigned ID_FILE_DEBUG_SCRIPT = 32870;         // the Debug script dialog
constexpr unsigned ID_DEBUG_STOP = 32871;                // end the script of a run the window started
constexpr unsigned ID_DEBUG_RESTART = 32872;             // end it and start it again
constexpr unsigned ID_FILE_RECENT_RUN_FIRST = 32880;     // File > Recent runs 32880..32889 (10)
constexpr unsigned ID_FILE_RECENT_RUN_LAST = 32889;
constexpr unsigned ID_FILE_OPEN_RUN_FILE = 32900;        // a file the script has compiled (protocol 2)
constexpr unsigned ID_FILE_OPEN = 32901;                 // a Perl file from disk (protocol 2)
constexpr unsigned ID_DEBUG_ENABLE_BREAKPOINT = 32902;   // disable / enable the caret line's (protocol 2)
constexpr unsigned ID_HELP_INDEX = 0xE143;
constexpr unsigned ID_VIEW_TOOLBAR = 0xE800;
constexpr unsigned ID_VIEW_STATUS_BAR = 0xE801;
constexpr unsigned ID_VIEW_WATCH_BAR = 0xE804;          // bar identifiers double as show/hide commands
constexpr unsigned ID_VIEW_AUTO_BAR = 0xE805;
constexpr unsigned ID_VIEW_GLOBAL_BAR = 0xE806;
constexpr unsigned ID_VIEW_OUTPUT_BAR = 0xE807;
constexpr unsigned ID_VIEW_CALL_STACK_BAR = 0xE808;

// Control identifiers of the expression lists inside their bars.
constexpr unsigned IDC_WATCH_LIST = 999;
constexpr unsigned IDC_AUTO_LIST = 998;
constexpr unsigned IDC_GLOBAL_LIST = 997;
constexpr unsigned IDC_CALL_STACK_LIST = 996;       // the frames in the Call stack pane

// Resources.
constexpr unsigned IDR_MAINFRAME = 128;
constexpr unsigned IDR_CONTEXT_MENUS = 150;             // popups 0 script pane, 1 and 2 the lists
