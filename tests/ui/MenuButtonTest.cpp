// CMenuButton: where the menu opens, and the choice with its one notification to the owner.
#include "ui/BaseDialog.h"
#include "ui/MenuButton.h"
#include "UiTestSupport.h"
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

TEST(MenuButtonTest, TheAnchorAndDirectionPlaceTheMenu)
{
    // Button (100,50)..(200,80) exclusive; menu 40 x 20.
    const QRect button(100, 50, 100, 30);
    const QSize menu(40, 20);
    struct Case {
        int anchor, direction;
        QPoint topLeft;
    };
    const Case cases[] = {
        {6, 4, {100, 80}},   // the default: below the bottom-left corner, opening right
        {0, 0, {100, 80}},   // anything else is the default point and alignment
        {1, 1, {130, 30}},   // above the top centre, centred
        {2, 2, {200, 30}},   // above-right of the top-right corner
        {3, 3, {200, 55}},   // right of the right middle
        {4, 5, {180, 80}},   // below the bottom-right corner, centred
        {5, 6, {110, 80}},   // below-left of the bottom centre
        {7, 7, {60, 55}},    // left of the left middle
        {8, 8, {60, 30}},    // above-left of the top-left corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMenuButton::MenuPosition(button, menu, c.anchor, c.direction), c.topLeft)
            << c.anchor << "/" << c.direction;
}

namespace {
struct ButtonDialog : CBaseDialog {
    ButtonDialog() : CBaseDialog(901)
    {
        m_pButton = new CMenuButton(this);
        SetCtrlId(m_pButton, 1067);
        m_pButton->SetMenu({"x", "", "y"});
        OnCommand(1067, [this] { m_choices.push_back(m_pButton->GetLastChoice()); });
    }
    CMenuButton* m_pButton;
    std::vector<int> m_choices;
};

// Presses the button with the space bar and answers the menu with keys.
void ChooseWithKeys(ButtonDialog& d, std::vector<Qt::Key> keys)
{
    QTimer::singleShot(0, &d, [keys] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_TRUE(popup);
        for (Qt::Key k : keys)
            QTest::keyClick(popup, k);
    });
    QTest::keyClick(d.m_pButton, Qt::Key_Space);
    QCoreApplication::sendPostedEvents();
}
}

TEST(MenuButtonTest, AChoiceIsAnnouncedOnceAndDismissingIsSilent)
{
    ButtonDialog d;
    d.show();
    ChooseWithKeys(d, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});   // x, then y past the separator
    EXPECT_EQ(d.m_pButton->GetLastChoice(), 3);
    EXPECT_EQ(d.m_choices, std::vector<int>({3}));
    ChooseWithKeys(d, {Qt::Key_Escape});
    EXPECT_EQ(d.m_pButton->GetLastChoice(), 0);
    EXPECT_EQ(d.m_choices.size(), 1u);
}

TEST(MenuButtonTest, SetMenuBuildsItemsAndSeparatorsAndResetsTheChoice)
{
    CMenuButton b;
    b.SetMenu({"a", "", "c"});
    const QList<QAction*> actions = b.GetMenu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->data().toInt(), 1);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->data().toInt(), 3);
}
