// CBasePropertySheet and CBasePropertyPage: pages are created when first shown and only
// created pages apply on OK; help over a tab is its page's topic; the parent sheet; Help button.
#include "ui/BasePropertyPage.h"
#include "ui/BasePropertySheet.h"
#include "UiTestSupport.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {
class TestPage : public CBasePropertyPage {
public:
    TestPage(UINT nTemplate, const char* caption) : CBasePropertyPage(nTemplate)
    {
        setWindowTitle(QString::fromLatin1(caption));
        m_pEdit = new QLineEdit(this);
        SetCtrlId(m_pEdit, 1046);
        m_pEdit->setGeometry(10, 10, 100, 24);
    }
    void OnInitDialog() override { ++m_nInits; }
    void OnOK() override { ++m_nOKs; }
    void OnCancel() override { ++m_nCancels; }
    QLineEdit* m_pEdit;
    int m_nInits = 0, m_nOKs = 0, m_nCancels = 0;
};

class TestSheet : public CBasePropertySheet {
public:
    explicit TestSheet(int nStart)
        : m_general(140, "General"), m_editor(141, "Editor"), m_unnumbered(0, "Unnumbered")
    {
        Construct(50013, nullptr, nStart);
        AddPage(&m_general);
        AddPage(&m_editor);
        AddPage(&m_unnumbered);
    }
    void OnDestroy() override { m_nActiveAtDestroy = GetActiveIndex(); }
    TestPage m_general, m_editor, m_unnumbered;
    int m_nActiveAtDestroy = -1;
};
}

TEST(BasePropertySheetTest, OnlyPagesThatWereShownApplyOnOK)
{
    TestSheet sheet(1);
    QTimer::singleShot(0, &sheet, [&] { static_cast<QPushButton*>(FindDlgItem(&sheet, IDOK))->click(); });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.windowTitle(), LoadQString(50013));
    EXPECT_EQ(sheet.m_general.m_nInits, 0);
    EXPECT_EQ(sheet.m_editor.m_nInits, 1);
    EXPECT_EQ(sheet.m_general.m_nOKs, 0);
    EXPECT_EQ(sheet.m_editor.m_nOKs, 1);
    EXPECT_EQ(sheet.m_nActiveAtDestroy, 1);

    // A second run on another page: that page is created now; Cancel reaches the shown pages.
    QTimer::singleShot(0, &sheet, [&] {
        sheet.SetActivePage(0);
        QTest::keyClick(&sheet, Qt::Key_Escape);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(sheet.m_general.m_nInits, 1);
    EXPECT_EQ(sheet.m_editor.m_nInits, 2);
    EXPECT_EQ(sheet.m_general.m_nCancels, 1);
    EXPECT_EQ(sheet.m_editor.m_nCancels, 1);
    EXPECT_EQ(sheet.m_unnumbered.m_nCancels, 0);
}

TEST(BasePropertySheetTest, ConstructClearsTheServicesAndTheHelpButtonCanBeLeftOut)
{
    TestSheet with(0), without(0);
    without.SetHelpFeatures(HF_ALL);
    with.m_bToolTips = true;
    with.Construct(50013, nullptr, 0);
    EXPECT_FALSE(with.m_bToolTips);
    with.show();
    without.show();
    EXPECT_TRUE(FindDlgItem(&with, ID_HELP)->isVisible());
    EXPECT_FALSE(FindDlgItem(&without, ID_HELP)->isVisible());
    EXPECT_FALSE(FindDlgItem(&with, 0x3021)) << "an Apply button";
}

TEST(BasePropertySheetTest, HelpOverATabIsTheTopicOfItsPage)
{
    HelpRecorder help;
    TestSheet sheet(0);
    sheet.SetHelpFeatures(HF_ALL);
    sheet.show();
    QTabBar* tabs = sheet.GetTabControl();
    const auto tabCentre = [&](int i) { return tabs->mapTo(&sheet, tabs->tabRect(i).center()); };
    EXPECT_EQ(sheet.OnHelpHitTest(tabCentre(0)), 0x2008Cu);
    EXPECT_EQ(sheet.OnHelpHitTest(tabCentre(1)), 0x2008Du);
    EXPECT_EQ(sheet.OnHelpHitTest(tabCentre(2)), 0x50000u) << "a page without a numbered template";
    const QPoint edit = sheet.m_general.m_pEdit->mapTo(&sheet, QPoint(5, 5));
    EXPECT_EQ(sheet.OnHelpHitTest(edit), 0x50416u);

    const auto rightClick = [&](QWidget* w, const QPoint& pt) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, pt, w->mapToGlobal(pt));
        QCoreApplication::sendEvent(w, &e);
    };
    rightClick(tabs, tabs->tabRect(0).center());
    rightClick(tabs, tabs->tabRect(2).center());   // handled, no help
    rightClick(sheet.m_general.m_pEdit->parentWidget(), QPoint(1, 60));   // empty page space
    EXPECT_EQ(help.m_anchors, QStringList({"ctx2008c"}));
}

TEST(BasePropertySheetTest, HelpButtonOpensTheActivePagesTopic)
{
    HelpRecorder help;
    TestSheet sheet(0);
    sheet.show();
    static_cast<QPushButton*>(FindDlgItem(&sheet, ID_HELP))->click();
    EXPECT_EQ(help.m_anchors, QStringList({"ctx2008c"}));
}

TEST(BasePropertySheetTest, APageOutsideASheetHasNoParentSheet)
{
    TestPage alone(140, "Alone");
    EXPECT_EQ(StatusOf([&] { alone.GetParentSheet(); }), E_FAIL);
    TestSheet sheet(0);
    EXPECT_EQ(sheet.m_editor.GetParentSheet(), &sheet);
}

TEST(BasePropertySheetTest, APagesAcceleratorGoesBeforeTheSheets)
{
    RegisterAccelerators(9002, {{QKeyCombination(Qt::ControlModifier, Qt::Key_K), 4100}});
    struct CountingPage : TestPage {
        CountingPage() : TestPage(140, "Counting") { OnCommand(4100, [this] { ++m_nRuns; }); }
        int m_nRuns = 0;
    };
    struct Sheet : CBasePropertySheet {
        Sheet() { OnCommand(4100, [this] { ++m_nRuns; }); }
        int m_nRuns = 0;
    } sheet;
    CountingPage page;
    sheet.Construct(50013, nullptr, 0);
    sheet.AddPage(&page);
    sheet.m_hAccel = page.m_hAccel = LoadAccelerators(9002);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    page.m_pEdit->setFocus();
    QTest::keyClick(page.m_pEdit, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(page.m_nRuns, 1);
    EXPECT_EQ(sheet.m_nRuns, 0);
    page.m_hAccel = nullptr;
    QTest::keyClick(page.m_pEdit, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(sheet.m_nRuns, 1);
}

TEST(BasePropertySheetTest, APagesButtonRunsThePagesCommandNotTheSheets)
{
    struct ButtonPage : TestPage {
        ButtonPage() : TestPage(140, "Buttons")
        {
            m_pButton = new QPushButton(QStringLiteral("Reset"), this);
            SetCtrlId(m_pButton, 1042);
            OnCommand(1042, [this] { ++m_nRuns; });
        }
        QPushButton* m_pButton;
        int m_nRuns = 0;
    };
    struct Sheet : CBasePropertySheet {
        Sheet() { OnCommand(1042, [this] { ++m_nRuns; }); }
        int m_nRuns = 0;
    } sheet;
    ButtonPage page;
    sheet.Construct(50013, nullptr, 0);
    sheet.AddPage(&page);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    page.m_pButton->click();
    EXPECT_EQ(page.m_nRuns, 1);
    EXPECT_EQ(sheet.m_nRuns, 0);
}
