// CSpinButton: an up-down control (two arrow buttons) with a buddy edit. Each step is handed to
// the buddy when it is a CNumEdit, which computes and shows the new value; the up arrow (and the
// Up key in the buddy) is a delta of -1, the down arrow +1; the buddy subtracts the delta times
// its step, so the up arrow raises the value.
#pragma once
#include <QPointer>
#include <QWidget>

class QToolButton;

class CSpinButton : public QWidget {
public:
    explicit CSpinButton(QWidget* pParent = nullptr);

    // The buddy (not owned); its Up and Down keys step too.
    void SetBuddy(QWidget* pBuddy);
    QWidget* GetBuddy() const { return m_pBuddy; }
    // One step with delta nDelta, as the arrows give it.
    void Step(int nDelta);

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override;

private:
    QPointer<QWidget> m_pBuddy;
    QToolButton* m_pUp;
    QToolButton* m_pDown;
};
