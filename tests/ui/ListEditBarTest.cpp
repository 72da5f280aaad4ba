// CListEditBar, CCmdToolBar and CToolBarBox: the chosen buttons, the free identifier, the
// buttons' place at the strip's right end, their commands and help contexts.
#include "ui/BaseDialog.h"
#include "ui/CmdToolBar.h"
#include "ui/ListEditBar.h"
#include "UiTestSupport.h"
#include <QCoreApplication>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>

namespace {
struct BarDialog : CBaseDialog {
    BarDialog() : CBaseDialog(902)
    {
        resize(300, 200);
        m_pStrip = new CListEditBar(this);
        SetCtrlId(m_pStrip, 1078);
        m_pStrip->setGeometry(10, 10, 200, 24);
        OnCommand(32791, [this] { m_commands.push_back(32791); });
    }
    CListEditBar* m_pStrip;
    std::vector<UINT> m_commands;
};
}

TEST(ListEditBarTest, TheBitsChooseTheButtonsAndTheirImages)
{
    struct Case {
        const char* name;
        unsigned bits;
        const int* commands;
        std::vector<UINT> expectedCommands;
        std::vector<int> expectedImages;
    };
    static const int custom[] = {7001, 7002};
    const Case cases[] = {
        {"the tools dialog's four", 29, nullptr, {32794, 32791, 32793, 32792}, {0, 2, 3, 4}},
        {"all five", 31, nullptr, {32794, 32795, 32791, 32793, 32792}, {0, 1, 2, 3, 4}},
        {"own commands", LEB_CHANGE | LEB_MOVEDOWN, custom, {7001, 7002}, {1, 4}},
    };
    for (const Case& c : cases) {
        BarDialog d;
        d.m_pStrip->Create(c.bits, c.commands);
        CCmdToolBar* bar = d.m_pStrip->GetCmdToolBar();
        std::vector<UINT> commands;
        std::vector<int> images;
        for (int i = 0; i < bar->GetButtonCount(); ++i) {
            commands.push_back(bar->GetButtonCommand(i));
            images.push_back(bar->GetButtonImage(i));
        }
        EXPECT_EQ(commands, c.expectedCommands) << c.name;
        EXPECT_EQ(images, c.expectedImages) << c.name;
        EXPECT_FALSE(bar->GetButton(0)->icon().isNull()) << c.name << ": no image";
    }
}

TEST(ListEditBarTest, TheBarTakesTheHighestFreeIdentifier)
{
    BarDialog d;
    auto* taken = new QWidget(&d);
    SetCtrlId(taken, 0x7FFF);
    d.m_pStrip->Create(29);
    EXPECT_EQ(GetCtrlId(d.m_pStrip->GetCmdToolBar()), 0x7FFE);
}

TEST(ListEditBarTest, ButtonsSitAtTheRightEndCentredAndSquare)
{
    BarDialog d;
    d.m_pStrip->Create(29);
    d.show();
    CCmdToolBar* bar = d.m_pStrip->GetCmdToolBar();
    EXPECT_EQ(d.m_pStrip->GetButtonSize(), QSize(22, 22));
    const QRect area = d.m_pStrip->GetButtonArea();
    EXPECT_EQ(area, QRect(200 - 2 - 4 * 22, 1, 4 * 22, 22));
    EXPECT_EQ(bar->geometry(), area);   // the bar is the strip's child
    EXPECT_EQ(bar->GetButton(3)->size(), QSize(22, 22));
    EXPECT_TRUE(bar->m_nFlags & CCmdToolBar::CTF_SPANONLY);
    // A taller strip: the buttons grow with it and stay at the right end.
    d.m_pStrip->resize(240, 30);
    EXPECT_EQ(d.m_pStrip->GetButtonArea(), QRect(240 - 2 - 4 * 28, 1, 4 * 28, 28));
}

TEST(ListEditBarTest, AToolBarSetBeforeInitialisationIsLaidOutThen)
{
    QWidget parent;
    parent.resize(200, 50);
    CToolBarBox strip(&parent);
    strip.setGeometry(0, 0, 100, 24);
    auto* bar = new CCmdToolBar(&strip);
    const int commands[] = {1, 2};
    bar->SetButtons(commands, nullptr, 2, 0, 14, 14, 22, 22);
    strip.SetToolBar(bar);
    EXPECT_FALSE(strip.IsInitialised());
    EXPECT_TRUE(strip.GetButtonArea().isEmpty());
    strip.Initialise();
    EXPECT_EQ(strip.GetButtonArea(), QRect(100 - 2 - 44, 1, 44, 22));
}

TEST(ListEditBarTest, ButtonsSendTheirCommandsAndHaveTheirCommandsHelp)
{
    BarDialog d;
    d.m_pStrip->Create(29);
    d.show();
    CCmdToolBar* bar = d.m_pStrip->GetCmdToolBar();
    bar->GetButton(1)->click();
    EXPECT_EQ(d.m_commands, std::vector<UINT>({32791}));
    const QPoint overRemove = bar->GetItemRect(1).center();
    EXPECT_EQ(bar->HelpContextAt(overRemove), 0x10000u + 32791);
    EXPECT_EQ(bar->HelpHitTestAt(overRemove), 0x5FFFFu);
    EXPECT_EQ(bar->HelpContextAt(QPoint(-5, -5)), 0x50000u + uint32_t(GetCtrlId(bar)));
    // Through the dialog: the hit test over a button is the bar's answer.
    EXPECT_EQ(d.OnHelpHitTest(bar->mapTo(&d, overRemove)), 0x5FFFFu);
    EXPECT_EQ(d.OnHelpHitTest(d.m_pStrip->mapTo(&d, QPoint(5, 12))), 0x50000u + 1078);
}

TEST(ListEditBarTest, TipsOfTheButtonsComeFromTheirCommandsStrings)
{
    BarDialog d;
    d.EnableControlTips(true);
    const int commands[] = {32770, 32773};   // strings "...\nBreakpoints", "...\nEvaluate"
    d.m_pStrip->Create(LEB_ADD | LEB_REMOVE, commands);
    d.show();
    QToolButton* b = d.m_pStrip->GetCmdToolBar()->GetButton(0);
    QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(b, &e);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Breakpoints");
}
