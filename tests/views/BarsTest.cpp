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

namespace {
// A frame with the status bar, its panes 1 and 2 given texts, on screen.
struct MainStatusBarTest : ::testing::Test {
    void SetUp() override
    {
        bar = new CMainStatusBar;
        frame.setStatusBar(bar);
        bar->SetPaneText(1, "Ln 12");
        bar->SetPaneText(2, "Ready");
        frame.resize(600, 300);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    ViewWorld world;
    FakeFrame frame;
    CMainStatusBar* bar = nullptr;   // owned by the frame
};
}

TEST_F(MainStatusBarTest, DoubleClickOnTheLinePaneOnly)
{
    EXPECT_EQ(bar->GetPaneText(1), "Ln 12");
    const QPoint panes[] = {bar->GetPaneRect(0).center(), bar->GetPaneRect(2).center(), bar->GetPaneRect(1).center()};
    for (const QPoint& pt : panes)
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, pt);
    QCoreApplication::sendPostedEvents(&frame);
    EXPECT_EQ(frame.posted, std::vector<UINT>({ID_STATUS_LINE_DBLCLK})) << "only pane 1 posts";
    EXPECT_NE(bar->GetPaneRect(1), bar->GetPaneRect(2));
}

// A new line number or state word of the same size repaints its pane only: the window is not
// laid out again (which a label that may change size has it do at every text). A longer text
// still gets the room it needs, and gives it back.
TEST_F(MainStatusBarTest, APaneTextOfTheSameSizeLaysOutNothing)
{
    ProcessEvents();
    struct LayoutCounter : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            n += e->type() == QEvent::LayoutRequest;
            return false;
        }
    } counter;
    bar->installEventFilter(&counter);
    frame.installEventFilter(&counter);
    bar->SetPaneText(1, "Ln 13");
    bar->SetPaneText(2, "Ready");
    ProcessEvents();
    EXPECT_EQ(counter.n, 0);
    EXPECT_EQ(bar->GetPaneText(1), "Ln 13");

    const QString wide = QStringLiteral("a word much wider than the least width of a pane");
    const int nWide = bar->GetPane(2)->fontMetrics().horizontalAdvance(wide);
    bar->SetPaneText(2, wide);
    ProcessEvents();
    EXPECT_GE(bar->GetPane(2)->width(), nWide);
    bar->SetPaneText(2, "Busy");
    ProcessEvents();
    EXPECT_LT(bar->GetPane(2)->width(), nWide);
    bar->removeEventFilter(&counter);
    frame.removeEventFilter(&counter);
}
