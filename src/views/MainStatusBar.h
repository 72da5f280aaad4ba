// CMainStatusBar: the main frame's status bar with its three panes (0 messages, 1 the caret
// line, 2 the debugger state); a double-click on pane 1 posts the go-to-line command to the
// main frame.
#pragma once
#include "platform/Types.h"
#include "res/Resource.h"
#include <QStatusBar>

class QLabel;

// Posted to the main frame when pane 1 is double-clicked: go to line (32771).
constexpr UINT ID_STATUS_LINE_DBLCLK = ID_EDIT_GOTO_LINE;

class CMainStatusBar : public QStatusBar {
public:
    explicit CMainStatusBar(QWidget* pParent = nullptr);
    // Pane 0 is the message area (showMessage); panes 1 and 2 are labels, right-aligned, as
    // wide as their text (at least 80 pixels).
    QLabel* GetPane(int nPane) const;
    void SetPaneText(int nPane, const QString& text);
    QString GetPaneText(int nPane) const;
    // The pane's rectangle in the bar's coordinates.
    QRect GetPaneRect(int nPane) const;

protected:
    void changeEvent(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QLabel* m_pPanes[3];
};
