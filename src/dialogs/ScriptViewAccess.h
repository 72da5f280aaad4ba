// How the debugger commands and dialogs reach the script pane and the watch list of the main
// frame: the active script view's caret line, moving it, its follow requests, and adding an
// expression to the watch list. Without a frame, a script view or a watch list each does nothing.
#pragma once
#include <string>

class CScriptView;

// The main frame's active view when it is a script view; null otherwise.
CScriptView* GetActiveScriptView();
// The active script view's current (caret) line, 0-based; -1 without a view or lines.
int GetCaretLine();
// Makes nLine (0-based) the active script view's current line.
void MoveScriptViewTo(int nLine);
// Follow: the next current-line update moves the view to the debugger's line.
void RequestGotoDebuggerLine();
// The next current-line update scrolls the view's current line into view.
void RequestShowCurrentLine();
// Appends strExpr to the watch list (control 999 among the frame's windows) when there is one.
void AddToWatchList(const std::string& strExpr);
