// CHostView: a document view whose whole client area is one hosted child window (not owned).
// The child is kept at the view's size and always receives the focus the view is given.
#pragma once
#include "platform/Document.h"
#include <QPointer>
#include <QWidget>

class CHostView : public QWidget, public CView {
public:
    explicit CHostView(QWidget* pParent = nullptr);

    // Hosts pChild (not owned) and sizes it to the view; null hosts nothing.
    void SetHostedWindow(QWidget* pChild);
    QWidget* GetHostedWindow() const { return m_pHosted; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    QPointer<QWidget> m_pHosted;   // not owned
};
