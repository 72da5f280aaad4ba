// The context menus of the views (menu resource 150): popup 0 of the script pane, popup 1 of
// the editable expression lists, popup 2 of the variables list. Items carry their command
// identifier; whoever shows a menu decides where the chosen command goes.
#pragma once
#include "platform/Types.h"
#include <QPoint>
#include <functional>
#include <memory>

class CCmdUI;
class QAction;
class QMenu;

enum : int { POPUP_SCRIPT = 0, POPUP_EXPR_LIST = 1, POPUP_AUTO_LIST = 2 };

std::unique_ptr<QMenu> CreateContextMenu(int nPopup);
// The command identifier of a menu item's action (0 for a separator).
UINT GetMenuCommand(const QAction* pAction);
// Runs update on every item (enabling and checking it), shows the menu at ptGlobal and returns
// the chosen command, or 0 when the menu was dismissed.
UINT TrackContextMenu(QMenu& menu, const QPoint& ptGlobal, const std::function<void(CCmdUI&)>& update);
