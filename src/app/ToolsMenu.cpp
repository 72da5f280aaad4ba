// Building the tool items of the Tools menu from the tool list, and starting a tool.
#include "app/ToolsMenu.h"
#include "platform/CmdTarget.h"
#include "platform/Events.h"
#include "ui/FrameWnd.h"
#include "ui/MessageBox.h"
#include "platform/StringTable.h"
#include "tools/LaunchTool.h"
#include "tools/ToolList.h"
#include "ui/WndUtil.h"
#include "views/OutputPane.h"
#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

namespace {
constexpr int kMaxMenuString = 256;   // the longest placeholder text that is remembered
constexpr UINT IDS_TOOL_EXITED = 50170;       // a tool's program and its exit status
constexpr UINT IDS_TOOL_SIGNALLED = 50171;    // ... and the signal that ended it
constexpr UINT IDS_TOOL_NO_OUTPUT = 50172;
constexpr UINT IDS_TOOL_OUTPUT = 50173;
constexpr UINT IDS_TOOL_OUTPUT_END = 50174;   // with the size kept, in KiB
constexpr const char* kToolItemProperty = "toolItem";   // set on the items made here

// The window that receives the commands of menu's items: the one whose menu bar holds it.
QWidget* CommandWindow(const QMenu* pMenu)
{
    if (QWidget* p = pMenu->parentWidget())
        return p->window();
    return AfxGetMainFrame();
}

QAction* NewItem(QMenu* pMenu, const QString& text, UINT nID, bool bGrayed, int nIndex)
{
    auto* a = new QAction(text, pMenu);
    a->setProperty(kToolItemProperty, true);
    SetCommandId(a, nID);
    a->setEnabled(!bGrayed);
    const int tab = int(text.indexOf(u'\t'));
    if (tab >= 0) {
        // The label after the tab names the accelerator; the shortcut then always agrees with it.
        a->setShortcut(QKeySequence::fromString(text.mid(tab + 1), QKeySequence::PortableText));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    QObject::connect(a, &QAction::triggered, pMenu, [pMenu, nID] {
        if (QWidget* target = CommandWindow(pMenu))
            QCoreApplication::postEvent(target, new CCommandEvent(nID));
    });
    const QList<QAction*> items = pMenu->actions();
    pMenu->insertAction(nIndex >= 0 && nIndex < items.size() ? items[nIndex] : nullptr, a);
    return a;
}
}

void UpdateMenu(CToolList& list, CCmdUI* pCmdUI, UINT nFlags)
{
    if (!pCmdUI)
        return;
    const bool bGrayed = (nFlags & TMF_GRAYED) != 0;
    QMenu* pMenu = pCmdUI->m_pMenu;
    if (!pMenu) {
        pCmdUI->Enable(!bGrayed);
        return;
    }
    {
        const QList<QAction*> items = pMenu->actions();
        if (pCmdUI->m_nIndex < UINT(items.size()) && items[int(pCmdUI->m_nIndex)]->menu()) {
            pCmdUI->Enable(!bGrayed);
            return;
        }
    }

    const UINT nFirst = list.GetFirstCommand();
    const UINT nLast = nFirst + UINT(list.GetMaxCount()) - 1;
    if (list.GetPlaceholder().empty()) {
        for (QAction* a : pMenu->actions())
            if (GetCommandId(a) == pCmdUI->m_nID) {
                list.SetPlaceholder(a->text().left(kMaxMenuString).toStdString());
                break;
            }
    }

    for (QAction* a : pMenu->actions()) {
        const UINT id = GetCommandId(a);
        if (id < nFirst || id > nLast)
            continue;
        pMenu->removeAction(a);
        if (a->property(kToolItemProperty).toBool())
            delete a;   // made here; an item of the menu's owner is only taken out
    }

    int nIndex = int(pCmdUI->m_nIndex);
    if (list.GetCount() > 0) {
        for (int i = 0; i < list.GetCount(); ++i) {
            pCmdUI->m_nID = nFirst + UINT(i);
            NewItem(pMenu, QString::fromStdString(list.GetMenuText(i)), pCmdUI->m_nID, bGrayed, nIndex++);
        }
    } else if (!(nFlags & TMF_NOPLACEHOLDER) && !list.GetPlaceholder().empty()) {
        NewItem(pMenu, QString::fromStdString(list.GetPlaceholder()), nFirst, true, nIndex++);
    }
    // The caller's loop steps on past the last item inserted (m_nIndex is unsigned).
    pCmdUI->m_nIndex = UINT(nIndex) - 1u;
    pCmdUI->m_bEnableChanged = true;
}

namespace {
// A failed tool: how it ended, then its output, in the pane (shown) or a message box.
void ReportToolEnd(const QString& strProgram, const ToolEnd& end, COutputPane* pPane)
{
    QString strText = end.bSignalled ? FormatString2(IDS_TOOL_SIGNALLED, strProgram, QString::number(end.nStatus))
                                     : FormatString2(IDS_TOOL_EXITED, strProgram, QString::number(end.nStatus));
    strText += u' ';
    if (end.strOutput.empty())
        strText += LoadQString(IDS_TOOL_NO_OUTPUT);
    else if (end.bOutputCut)
        strText += FormatString1(IDS_TOOL_OUTPUT_END, QString::number(kToolOutputLimit / 1024));
    else
        strText += LoadQString(IDS_TOOL_OUTPUT);
    if (pPane) {
        pPane->AppendNote(strText);
        if (!end.strOutput.empty()) {
            QByteArray bytes = QByteArray::fromStdString(end.strOutput);
            if (!bytes.endsWith('\n'))
                bytes += '\n';
            pPane->AppendOutput(bytes);
        }
        pPane->show();
        pPane->raise();
        return;
    }
    if (end.strOutput.empty())
        AfxMessageBox(strText, MB_ICONEXCLAMATION, IDS_TOOL_EXITED);
    else
        AfxMessageBoxWithDetail(strText, BytesToDisplay(end.strOutput), MB_ICONEXCLAMATION, IDS_TOOL_EXITED);
}
}

void OnToolCommand(const CToolList& list, UINT nID, const ToolScriptFacts& facts, QObject* pContext,
                   std::function<COutputPane*()> fnOutputPane)
{
    const CToolEntry* pEntry = list.GetByCommand(nID);
    if (!pEntry)
        return;
    const std::string strCommand = pEntry->m_strCommand;
    const std::string strDirectory = pEntry->m_strDirectory;
    const std::vector<std::string> arguments = ExpandToolArguments(pEntry->m_strArguments, facts);
    const QString strProgram = BytesToDisplay(strCommand);
    auto fnEnded = [strProgram, fnOutputPane = std::move(fnOutputPane)](const ToolEnd& end) {
        if (end.Failed())
            ReportToolEnd(strProgram, end, fnOutputPane ? fnOutputPane() : nullptr);
    };
    int nError = 0;
    if (LaunchTool(strCommand, arguments, strDirectory, nError, fnEnded, pContext))
        return;
    switch (nError) {
    case ERROR_FILE_NOT_FOUND:
        AfxMessageBox(FormatString1(50002, strProgram), MB_ICONEXCLAMATION, 50002);
        break;
    case ERROR_DIRECTORY:
        AfxMessageBox(FormatString1(50003, BytesToDisplay(strDirectory)), MB_ICONEXCLAMATION, 50003);
        break;
    default:
        AfxMessageBox(FormatString2(50005, strProgram, QString::number(nError)), MB_ICONEXCLAMATION, 50005);
        break;
    }
}
