// The Tools menu: the user's external tools as items of a menu, in place of the placeholder item
// that the menu holds where the tools go, and the command that starts a tool.
// Menu items carry their command identifiers as the "cmdId" property (SetCommandId).
#pragma once
#include "platform/Types.h"
#include "tools/ToolArguments.h"
#include <functional>

class CCmdUI;
class COutputPane;
class CToolList;
class QObject;

constexpr UINT TMF_GRAYED = 1;           // show the tool items grayed
constexpr UINT TMF_NOPLACEHOLDER = 2;    // an empty list shows nothing, not the placeholder

// Rebuilds the tool items of the menu that pCmdUI points into (the item at m_nIndex, command
// m_nID, is the first tool or the placeholder): tool i becomes command 32797 + i with the text
// GetMenuText(i) and the accelerator of its label. The placeholder's text is remembered in the
// list the first time. Without a menu, or on a submenu item, only enables or disables pCmdUI.
// Choosing an item posts its command to the window that holds the menu.
void UpdateMenu(CToolList& list, CCmdUI* pCmdUI, UINT nFlags);

// The document's handler of the tool commands 32797..32813: starts the tool of command nID with
// its arguments expanded from facts. A command without a tool does nothing; a program that is
// not found, a working directory that is not one and any other failure get messages 50002,
// 50003 and 50005. A tool that ends well says nothing. One that ends with a nonzero status or
// by a signal is reported with its program, how it ended and the end of its output (ToolEnd),
// in the Output pane that fnOutputPane gives when it ends (shown), else in a message box; not
// at all once pContext (if any) has gone.
void OnToolCommand(const CToolList& list, UINT nID, const ToolScriptFacts& facts, QObject* pContext = nullptr,
                   std::function<COutputPane*()> fnOutputPane = nullptr);
