// Window helpers shared by the dialog bases and controls: control identifiers kept as the dynamic
// property "ctrlId", command identifiers on actions and tool buttons ("cmdId"), lookups by
// identifier, the command owner of a control and sending a message to every descendant.
#pragma once
#include "platform/Types.h"
#include <QWidget>
#include <cstdint>

class QAction;
class QObject;
class CCmdTarget;

constexpr int IDC_STATIC = 0xFFFF;   // the identifier of labels: no help, no tip
constexpr int ID_HELP = 57670;       // the Help push button of dialogs and sheets

constexpr const char* kCtrlIdProperty = "ctrlId";
constexpr const char* kCmdIdProperty = "cmdId";

// The control identifier of a widget; 0 when it has none.
void SetCtrlId(QWidget* pWnd, int nID);
int GetCtrlId(const QWidget* pWnd);
// The command identifier carried by an action or tool button; 0 when it has none.
void SetCommandId(QObject* pObject, UINT nID);
UINT GetCommandId(const QObject* pObject);

// The first descendant of pParent (any depth, creation order) with control identifier nID.
QWidget* FindDlgItem(const QWidget* pParent, int nID);
// The nearest widget at or above pWnd, below pTop, that carries a control identifier; null when
// there is none between them.
QWidget* ControlFromWidget(QWidget* pWnd, const QWidget* pTop);

// The nearest ancestor of pWnd that takes commands (a CCmdTarget widget); null when none.
QWidget* FindCommandOwner(const QWidget* pWnd);
CCmdTarget* AsCmdTarget(QObject* pObject);

// Sends message (with its parameters) to every descendant widget of pParent, all levels.
void SendMessageToDescendants(QWidget* pParent, UINT message, intptr_t wParam, intptr_t lParam);
