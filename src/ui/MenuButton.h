// CMenuButton: a push button that pops up a menu of choices. The chosen item (1-based) becomes
// the last choice and the button tells its command owner with its own command (BN_CLICKED);
// dismissing the menu leaves the last choice 0 and tells nobody.
#pragma once
#include <QPushButton>
#include <QStringList>
#include <memory>

class QMenu;

class CMenuButton : public QPushButton {
public:
    explicit CMenuButton(QWidget* pParent = nullptr);
    ~CMenuButton() override;

    // A new menu: item i is a command i + 1, an empty text a separator. Anchor (1..8, 0 = 6)
    // is the point of the button the menu opens at; direction (1..8, 0 = 4) the side it opens
    // to (see MenuPosition). The last choice goes back to 0.
    void SetMenu(const QStringList& items, int nAnchor = 0, int nDirection = 0);
    int GetLastChoice() const { return m_nLastChoice; }
    QMenu* GetMenu() const { return m_pMenu.get(); }

    // Where the menu's top-left corner goes for a button at rcButton (global coordinates) and a
    // menu of size menuSize. Anchors: 1 top centre, 2 top right, 3 right middle, 4 bottom right,
    // 5 bottom centre, 6 bottom left, 7 left middle, 8 top left (else bottom left). Directions
    // 1..8 open the menu above, above-right, right, below-right, below, below-left, left and
    // above-left of that point (else below-right).
    static QPoint MenuPosition(const QRect& rcButton, const QSize& menuSize, int nAnchor,
                               int nDirection);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void ShowMenu();
    std::unique_ptr<QMenu> m_pMenu;   // owned
    int m_nAnchor = 0;
    int m_nDirection = 0;
    int m_nLastChoice = 0;
};
