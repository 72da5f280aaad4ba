// CBaseDialog and its services: tips from the string table, help contexts for F1, right clicks
// and hit tests, accelerators before the focused control, idle and popup-menu updates through
// the dialog's handlers, the command path of buttons, the modal results, SetDefaultButton.
#include "ui/BaseDialog.h"
#include "ui/CmdToolBar.h"
#include "platform/Events.h"
#include "UiTestSupport.h"
#include <QCheckBox>
#include <QEventLoop>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {
// Controls at fixed places: edit 1042 at (10,10), a label at (10,40), the "Go" button 32768 at
// (10,70), button 50072 at (10,100), a frame without identifier at (150,10) holding control 1046,
// a Help button, OK and Cancel at the bottom; empty space around (250,150).
class TestDialog : public CBaseDialog {
public:
    TestDialog() : CBaseDialog(900)
    {
        resize(300, 220);
        m_pEdit = Place(new QLineEdit(this), 1042, QRect(10, 10, 120, 24));
        m_pLabel = Place(new QLabel("Label", this), IDC_STATIC, QRect(10, 40, 120, 24));
        m_pGo = Place(new QPushButton("Go", this), 32768, QRect(10, 70, 120, 24));
        m_pNoTip = Place(new QPushButton("No tip", this), 50072, QRect(10, 100, 120, 24));
        auto* frame = new QWidget(this);
        frame->setGeometry(150, 10, 100, 60);
        m_pInner = Place(new QWidget(frame), 1046, QRect(10, 10, 60, 30));
        m_pHelp = Place(new QPushButton("Help", this), ID_HELP, QRect(10, 190, 60, 24));
        m_pOK = Place(new QPushButton("OK", this), IDOK, QRect(80, 190, 60, 24));
        m_pCancel = Place(new QPushButton("Cancel", this), IDCANCEL, QRect(150, 190, 60, 24));
        OnCommand(32768, [this] { ++m_nGo; });
    }
    template <class W> W* Place(W* w, int nID, const QRect& rc)
    {
        SetCtrlId(w, nID);
        w->setGeometry(rc);
        return w;
    }
    void Register(UINT nID, std::function<void()> fn) { OnCommand(nID, std::move(fn)); }
    void RegisterUpdate(UINT nID, std::function<void(CCmdUI*)> fn) { OnUpdateCommand(nID, std::move(fn)); }

    QLineEdit* m_pEdit;
    QLabel* m_pLabel;
    QPushButton* m_pGo;
    QPushButton* m_pNoTip;
    QWidget* m_pInner;
    QPushButton* m_pHelp;
    QPushButton* m_pOK;
    QPushButton* m_pCancel;
    int m_nGo = 0;
    int m_nInits = 0;
    int m_nDestroys = 0;

protected:
    void OnInitDialog() override { ++m_nInits; }
    void OnDestroy() override { ++m_nDestroys; }
};

// Sends a tool-tip request to w at its centre; the text shown, or "" when no tip shows.
QString TipFor(QWidget* w)
{
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QPoint pt = w->rect().center();
    QHelpEvent e(QEvent::ToolTip, pt, w->mapToGlobal(pt));
    QCoreApplication::sendEvent(w, &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void ShowActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}
}

TEST(BaseDialogTest, ServiceMembersStartSwitchedOff)
{
    TestDialog d;
    EXPECT_EQ(d.m_hAccel, nullptr);
    EXPECT_FALSE(d.m_bToolTips);
    EXPECT_FALSE(d.m_bIdleUpdate);
    EXPECT_EQ(d.m_nHelpFeatures, 0u);
}

TEST(BaseDialogTest, TipsAreTheTextAfterTheNewlineOfTheControlsString)
{
    TestDialog d;
    d.EnableControlTips(true);
    d.show();
    EXPECT_EQ(TipFor(d.m_pGo), "Go");           // string 32768 is "prompt\nGo"
    EXPECT_EQ(TipFor(d.m_pNoTip), "");          // string 50072 has no newline
    EXPECT_EQ(TipFor(d.m_pLabel), "");          // labels have no tip
    d.EnableControlTips(false);
    EXPECT_EQ(TipFor(d.m_pGo), "");
}

TEST(BaseDialogTest, HelpHitTestGivesTheContextOfTheControlUnderThePoint)
{
    TestDialog d;
    d.SetHelpFeatures(HF_ALL);
    struct Case {
        const char* name;
        QPoint pt;
        uint32_t context;
    };
    const Case cases[] = {
        {"edit 1042", QPoint(20, 20), 0x50412},
        {"control inside a frame", QPoint(170, 30), 0x50416},
        {"the frame around it", QPoint(155, 65), 0x50000},
        {"a label", QPoint(20, 50), 0x50000},
        {"empty dialog space", QPoint(250, 150), 0x50000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.OnHelpHitTest(c.pt), c.context) << c.name;
}

TEST(BaseDialogTest, F1OpensTheTopicOfTheFocusedControl)
{
    HelpRecorder help;
    TestDialog d;
    d.SetHelpFeatures(HF_CONTEXTHELP);
    ShowActive(d);
    d.m_pEdit->setFocus();
    QTest::keyClick(d.m_pEdit, Qt::Key_F1);
    EXPECT_EQ(help.m_anchors, QStringList({"ctx50412"}));
    EXPECT_TRUE(d.windowFlags() & Qt::WindowContextHelpButtonHint);

    TestDialog off;
    ShowActive(off);
    off.m_pEdit->setFocus();
    QTest::keyClick(off.m_pEdit, Qt::Key_F1);
    EXPECT_EQ(help.m_anchors.size(), 1) << "help without the feature";
}

TEST(BaseDialogTest, ARightClickOpensTheTopicOfTheControlUnderIt)
{
    HelpRecorder help;
    TestDialog d;
    d.SetHelpFeatures(HF_CONTEXTMENU);
    d.show();
    const auto rightClick = [](QWidget* w) {
        const QPoint pt = w->rect().center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, pt, w->mapToGlobal(pt));
        QCoreApplication::sendEvent(w, &e);
    };
    rightClick(d.m_pInner);
    rightClick(d.m_pLabel);   // a label: nothing
    EXPECT_EQ(help.m_anchors, QStringList({"ctx50416"}));
    d.SetHelpFeatures(0);
    rightClick(d.m_pInner);
    EXPECT_EQ(help.m_anchors.size(), 1);
}

TEST(BaseDialogTest, AcceleratorsGoBeforeTheFocusedControl)
{
    RegisterAccelerators(9001, {{QKeyCombination(Qt::ControlModifier, Qt::Key_N), 4000},
                                {QKeyCombination(Qt::ControlModifier, Qt::Key_A), 4001}});
    TestDialog d;
    int n4000 = 0, n4001 = 0;
    d.Register(4000, [&] { ++n4000; });
    d.Register(4001, [&] { ++n4001; });
    d.m_hAccel = LoadAccelerators(9001);
    ShowActive(d);
    d.m_pEdit->setFocus();
    d.m_pEdit->setText("abc");
    d.m_pEdit->deselect();
    QTest::keyClick(d.m_pEdit, Qt::Key_A, Qt::ControlModifier);   // the edit's select-all key
    QTest::keyClick(d.m_pEdit, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(d.m_pEdit, Qt::Key_X);
    EXPECT_EQ(n4001, 1);
    EXPECT_EQ(n4000, 1);
    EXPECT_TRUE(d.m_pEdit->selectedText().isEmpty()) << "the edit saw the accelerator";
    EXPECT_EQ(d.m_pEdit->text(), "abcx");
}

namespace {
// A dialog with a tool bar of commands 100 (handled), 101 (no handler) and 102 (disabled by its
// update handler), and buttons 1070 (no handler), 1080 (handled) and check box 1071 (no handler).
struct IdleDialog : TestDialog {
    IdleDialog()
    {
        m_pBar = new CCmdToolBar(this);
        const int commands[] = {100, 0, 101, 102};
        m_pBar->SetButtons(commands, nullptr, 4, 0, 14, 14, 22, 22);
        m_pBar->move(150, 120);
        m_pNoHandler = Place(new QPushButton("Browse", this), 1070, QRect(10, 130, 60, 24));
        m_pHandled = Place(new QPushButton("Run", this), 1080, QRect(80, 130, 60, 24));
        m_pCheck = Place(new QCheckBox("Check", this), 1071, QRect(10, 160, 60, 24));
        Register(100, [] {});
        Register(102, [] {});
        Register(1080, [] {});
        RegisterUpdate(102, [](CCmdUI* ui) { ui->Enable(false); });
    }
    bool Enabled(int i) const { return m_pBar->GetButton(i)->isEnabled(); }
    CCmdToolBar* m_pBar;
    QPushButton* m_pNoHandler;
    QPushButton* m_pHandled;
    QCheckBox* m_pCheck;
};

void ExpectIdleUpdated(const IdleDialog& d)
{
    EXPECT_TRUE(d.Enabled(0));
    EXPECT_FALSE(d.Enabled(2)) << "command without a handler";
    EXPECT_FALSE(d.Enabled(3)) << "disabled by its update handler";
    EXPECT_FALSE(d.m_pNoHandler->isEnabled());
    EXPECT_TRUE(d.m_pHandled->isEnabled());
    EXPECT_TRUE(d.m_pCheck->isEnabled()) << "only push buttons are disabled for want of a handler";
    EXPECT_TRUE(d.m_pOK->isEnabled());
}
}

TEST(BaseDialogTest, IdleUpdatesReachTheToolBarAndTheDialogsControls)
{
    IdleDialog d;
    d.show();
    CMessageEvent kick(WM_KICKIDLE);
    QCoreApplication::sendEvent(&d, &kick);
    EXPECT_TRUE(d.Enabled(2)) << "idle updates are off";
    d.EnableIdleUpdate(true);
    QCoreApplication::sendEvent(&d, &kick);
    ExpectIdleUpdated(d);
}

TEST(BaseDialogTest, TheEventLoopGoingIdleRunsTheUpdate)
{
    IdleDialog d;
    d.EnableIdleUpdate(true);
    d.show();
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    ExpectIdleUpdated(d);
}

TEST(BaseDialogTest, PopupMenusAreUpdatedThroughTheDialogsHandlers)
{
    TestDialog d;
    EXPECT_EQ(StatusOf([&] { d.OnInitMenuPopup(nullptr); }), E_INVALIDARG);
    d.Register(4000, [] {});
    auto* menu = new QMenu(&d);
    QAction* handled = menu->addAction("handled");
    SetCommandId(handled, 4000);
    QAction* unhandled = menu->addAction("unhandled");
    SetCommandId(unhandled, 4002);
    menu->addSeparator();
    QAction* system = menu->addAction("close");
    SetCommandId(system, 0xF060);
    QMenu* sub = menu->addMenu("sub");
    SetCommandId(sub->addAction("first"), 4003);
    menu->ensurePolished();   // as popping it up does
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(unhandled->isEnabled()) << "popup updates are off";
    d.EnableIdleUpdate(true);
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(handled->isEnabled());
    EXPECT_FALSE(unhandled->isEnabled());
    EXPECT_TRUE(system->isEnabled());
    EXPECT_FALSE(sub->menuAction()->isEnabled()) << "a submenu stands for its first item";
}

TEST(BaseDialogTest, ButtonsSendTheirCommandsAndEndTheRun)
{
    struct Case {
        const char* name;
        std::function<void(TestDialog&)> act;
        int result;
    };
    const Case cases[] = {
        {"OK", [](TestDialog& d) { d.m_pOK->click(); }, IDOK},
        {"Cancel", [](TestDialog& d) { d.m_pCancel->click(); }, IDCANCEL},
        {"Escape", [](TestDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, IDCANCEL},
        {"EndDialog", [](TestDialog& d) { d.EndDialog(7); }, 7},
    };
    for (const Case& c : cases) {
        TestDialog d;
        QTimer::singleShot(0, &d, [&] {
            d.m_pGo->click();
            c.act(d);
        });
        EXPECT_EQ(d.DoModal(), c.result) << c.name;
        EXPECT_EQ(d.m_nGo, 1) << c.name;
        EXPECT_EQ(d.m_nInits, 1) << c.name;
        EXPECT_EQ(d.m_nDestroys, 1) << c.name;
        QTimer::singleShot(0, &d, [&] { d.m_pOK->click(); });
        d.DoModal();
        EXPECT_EQ(d.m_nInits, 2) << c.name << ": a second run initialises again";
    }
}

TEST(BaseDialogTest, NoHelpButtonHidesTheHelpButton)
{
    TestDialog with, without;
    without.SetHelpFeatures(HF_ALL);
    with.show();
    without.show();
    EXPECT_TRUE(with.m_pHelp->isVisible());
    EXPECT_FALSE(without.m_pHelp->isVisible());
}

TEST(BaseDialogTest, SetDefaultButtonMovesTheDefaultAndRepaintsOnlyWhenItChanges)
{
    TestDialog d;
    d.m_pOK->setDefault(true);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    int nPaints = 0;
    struct PaintCounter : QObject {
        int* pn;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++*pn;
            return false;
        }
    } counter;
    counter.pn = &nPaints;
    d.m_pOK->installEventFilter(&counter);
    QCoreApplication::processEvents();
    nPaints = 0;

    SetDefaultButton(&d, d.m_pOK);
    QCoreApplication::processEvents();
    EXPECT_EQ(nPaints, 0) << "the default button again";
    SetDefaultButton(&d, nullptr);
    SetDefaultButton(nullptr, d.m_pGo);
    EXPECT_TRUE(d.m_pOK->isDefault());

    SetDefaultButton(&d, d.m_pGo);
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.m_pGo->isDefault());
    EXPECT_FALSE(d.m_pOK->isDefault());
    EXPECT_GT(nPaints, 0) << "the old default was not repainted";
}
