// The expression bars (creation, their lists' fonts after an options change, the list filling
// the bar) and the status bar's double-click on the line pane.
#include "ViewFixture.h"
#include "platform/StringTable.h"
#include "views/ExprBar.h"
#include "views/MainStatusBar.h"
#include "views/ViewUtil.h"
#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

TEST(ExprBars, CreationAndFontsAfterAnOptionsChange)
{
    ViewWorld world;
    FakeFrame frame;
    CWatchBar watch;
    CAutoBar autoBar;
    CGlobalBar global;
    CExprBar* bars[] = {&watch, &autoBar, &global};
    const UINT listIds[] = {999, 998, 997};
    const UINT barIds[] = {0xE804, 0xE805, 0xE806};
    const UINT captions[] = {50077, 50076, 50070};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(bars[i]->Create(&frame));
        frame.addDockWidget(Qt::BottomDockWidgetArea, bars[i]);
        EXPECT_EQ(bars[i]->windowTitle(), LoadQString(captions[i]));
        EXPECT_FALSE(bars[i]->objectName().isEmpty());
        EXPECT_EQ(GetControlId(bars[i]), barIds[i]);
        EXPECT_EQ(GetControlId(&bars[i]->GetList()), listIds[i]);
        EXPECT_EQ(FindFrameWindow(listIds[i]), &bars[i]->GetList());
        EXPECT_EQ(bars[i]->GetList().frameShadow(), QFrame::Sunken);
        const CLineView& list = bars[i]->GetList();
        EXPECT_EQ(list.GetViewFont().pixelSize(), 13) << "font 1: 10 points at 96 dpi";
        EXPECT_EQ(list.GetLineHeight(), QFontMetrics(list.GetViewFont()).height());
    }
    const int nRowBefore = watch.GetList().GetLineHeight();
    frame.resize(900, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    world.settings->GetFont(1)->SetSize(300);
    // The options sheet's OK tells every window under the frame.
    for (QWidget* w : frame.findChildren<QWidget*>()) {
        CMessageEvent e(WM_OPTIONSCHANGED, 0);
        QCoreApplication::sendEvent(w, &e);
    }
    for (CExprBar* bar : bars) {
        EXPECT_GT(bar->GetList().GetLineHeight(), nRowBefore) << bar->objectName().toStdString();
        EXPECT_EQ(bar->GetList().GetViewFont().pixelSize(), 20) << "15 points at 96 dpi";
    }
    watch.setFloating(true);
    watch.resize(400, 250);
    ProcessEvents();
    const QRect inside = watch.widget()->geometry();
    EXPECT_GT(inside.width(), 350) << "the list fills the floating bar";
    EXPECT_GT(inside.height(), 180);
}

TEST(MainStatusBar, DoubleClickOnTheLinePaneOnly)
{
    ViewWorld world;
    FakeFrame frame;
    auto* bar = new CMainStatusBar;
    frame.setStatusBar(bar);
    bar->SetPaneText(1, "Ln 12");
    bar->SetPaneText(2, "Ready");
    frame.resize(600, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(bar->GetPaneText(1), "Ln 12");
    const QPoint panes[] = {bar->GetPaneRect(0).center(), bar->GetPaneRect(2).center(), bar->GetPaneRect(1).center()};
    for (const QPoint& pt : panes)
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, pt);
    QCoreApplication::sendPostedEvents(&frame);
    EXPECT_EQ(frame.posted, std::vector<UINT>({ID_STATUS_LINE_DBLCLK})) << "only pane 1 posts";
    EXPECT_NE(bar->GetPaneRect(1), bar->GetPaneRect(2));
}
