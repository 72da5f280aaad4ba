// What the views share beyond the line view: the settings store and its colour pairs, the main
// frame's caret-line pane, control identifiers (the dynamic property "ctrlId") and finding a window by its
// identifier among the main frame's descendants.
#pragma once
#include "platform/Types.h"

class CSettings;
class QWidget;

// The settings store of the running program; the application (or a test) sets it before any
// view is created.
CSettings& ViewSettings();
// The foreground and background colour pair nCategory of the settings store is drawn in; an
// automatic member gives the desktop's colour for the category (CSettings::GetShownForeColor).
COLORREF ViewForeColor(int nCategory);
COLORREF ViewBackColor(int nCategory);
// Shows the 0-based caret line in the main frame's line pane (-1 empties it); no frame: nothing.
void SetFrameLinePane(int nLine);
void SetControlId(QWidget* pWnd, UINT nID);
UINT GetControlId(const QWidget* pWnd);
// The first descendant of the main frame with identifier nID; null without a frame or window.
// The window found is remembered: it stays the answer while it lives and stays under the frame,
// until SetControlId gives a window an identifier.
QWidget* FindFrameWindow(UINT nID);
