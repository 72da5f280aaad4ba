// The three context menus and how one is shown.
#include "views/ContextMenus.h"
#include "platform/CmdTarget.h"
#include "res/Resource.h"
#include <QAction>
#include <QIcon>
#include <QMenu>
#include <vector>

namespace {
constexpr const char* kCmdId = "cmdId";

struct MenuItem {
    UINT nID;            // 0: separator
    const char* text;
    const char* icon;    // under :/icons, or null
};

const std::vector<MenuItem>& Popup(int nPopup)
{
    static const std::vector<MenuItem> script = {
        {ID_DEBUG_EXEC_TO_CARET, "&Run to cursor", "run-to-cursor"},
        {ID_DEBUG_AT_CARET, "&Advance to cursor", nullptr},
        {ID_DEBUG_BREAKPOINT_HERE, "Brea&kpoint here...", "breakpoint"},
        {ID_DEBUG_ENABLE_BREAKPOINT, "Disa&ble breakpoint", nullptr},
        {ID_DEBUG_EVALUATE, "&Evaluate...", "evaluate"},
        {ID_DEBUG_SHOW_LINE, "&Show execution point", "show-execution-point"},
        {0, nullptr, nullptr},
        {ID_EDIT_TOGGLE_BOOKMARK, "Toggle &bookmark", nullptr},
        {ID_EDIT_NEXT_BOOKMARK, "Ne&xt bookmark", nullptr},
        {ID_EDIT_PREV_BOOKMARK, "Pre&vious bookmark", nullptr},
        {ID_EDIT_CLEAR_BOOKMARKS, "&Clear bookmarks", nullptr},
        {0, nullptr, nullptr},
        {ID_EDIT_GOTO_LINE, "&Go to line...", nullptr},
        {ID_EDIT_FIND, "&Find...", "find"},
    };
    static const std::vector<MenuItem> exprList = {
        {ID_LIST_INSERT, "&Insert expression...", "list-add"},
        {ID_LIST_EDIT, "&Edit expression...", "list-edit"},
        {ID_LIST_DELETE, "&Delete expression", "list-remove"},
        {0, nullptr, nullptr},
        {ID_LIST_SET_VALUE, "Set &value...\tF2", nullptr},
        {ID_LIST_COPY_VALUE, "&Copy value\tCtrl+C", nullptr},
        {ID_LIST_VIEW_VALUE, "Vie&w full value...", nullptr},
        {ID_LIST_STRINGIFY, "Show with &stringification", nullptr},
        {0, nullptr, nullptr},
        {ID_LIST_ADD_TO_WATCH, "Add to &watch list", nullptr},
        {ID_LIST_ADD_TO_GLOBAL, "Add to &global list", nullptr},
        {0, nullptr, nullptr},
        {ID_LIST_HIDE, "&Hide", nullptr},
    };
    static const std::vector<MenuItem> autoList = {
        {ID_LIST_SET_VALUE, "Set &value...\tF2", nullptr},
        {ID_LIST_COPY_VALUE, "&Copy value\tCtrl+C", nullptr},
        {ID_LIST_VIEW_VALUE, "Vie&w full value...", nullptr},
        {ID_LIST_STRINGIFY, "Show with &stringification", nullptr},
        {0, nullptr, nullptr},
        {ID_LIST_ADD_TO_WATCH, "Add to &watch list", nullptr},
        {ID_LIST_ADD_TO_GLOBAL, "Add to &global list", nullptr},
        {0, nullptr, nullptr},
        {ID_LIST_HIDE, "&Hide", nullptr},
    };
    switch (nPopup) {
    case POPUP_EXPR_LIST: return exprList;
    case POPUP_AUTO_LIST: return autoList;
    default: return script;
    }
}
}

std::unique_ptr<QMenu> CreateContextMenu(int nPopup)
{
    auto menu = std::make_unique<QMenu>();
    for (const MenuItem& item : Popup(nPopup)) {
        if (item.nID == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromUtf8(item.text));
        a->setProperty(kCmdId, item.nID);
        if (item.icon)
            a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(item.icon))));
    }
    return menu;
}

UINT GetMenuCommand(const QAction* pAction)
{
    return pAction ? pAction->property(kCmdId).toUInt() : 0;
}

UINT TrackContextMenu(QMenu& menu, const QPoint& ptGlobal, const std::function<void(CCmdUI&)>& update)
{
    UINT nIndex = 0;
    for (QAction* a : menu.actions()) {
        const UINT nID = GetMenuCommand(a);
        if (nID != 0) {
            CCmdUI ui;
            ui.m_nID = nID;
            ui.m_nIndex = nIndex;
            ui.m_pMenu = &menu;
            ui.m_pAction = a;
            update(ui);
        }
        ++nIndex;
    }
    return GetMenuCommand(menu.exec(ptGlobal));
}
