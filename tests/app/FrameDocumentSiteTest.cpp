// The document's site on the main frame: the frame's panes, the expression lists found by their
// identifiers, the script pane's tip request, the beep and the message box; nothing without them.
#include "app/FrameDocumentSite.h"
#include "app/MainFrame.h"
#include "platform/StringTable.h"
#include "TestSupport.h"
#include "platform/Events.h"
#include "ui/FrameWnd.h"
#include "ui/MessageBox.h"
#include "platform/Profile.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include "views/ScriptView.h"
#include "views/ViewUtil.h"
#include "views/WatchListView.h"
#include <QCoreApplication>
#include <memory>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class CRecordingFrame : public CFrameWnd {
public:
    CRecordingFrame() { AfxSetMainFrame(this); }
    void SetLinePane(int) override {}
    void SetDebuggerState(bool bBusy) override { log.push_back(bBusy ? "busy" : "free"); }
    void ShowBusyMessage(UINT nID) override { log.push_back("message " + std::to_string(nID)); }
    void ClearBusyMessage() override { log.push_back("clear"); }
    void ShowMessageText(const QString& strText) override { log.push_back("text " + strText.toStdString()); }
    CView* GetActiveView() const override { return pView; }
    CDocument* GetActiveDocument() const override { return nullptr; }
    bool ExecuteCommand(UINT) override { return false; }
    void UpdateCommand(CCmdUI*) override {}

    std::vector<std::string> log;
    CView* pView = nullptr;
};

// Counts the tip requests that reach a window.
class CTipCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (CMessageEvent::MessageOf(e) == WM_EVALTIP)
            ++nTips;
        return false;
    }
    int nTips = 0;
};
}

TEST(FrameDocumentSite, ReachesTheFrameItsListsAndTheScriptPane)
{
    QTemporaryDir dir;
    Profile::SetFile(dir.filePath("profile.ini").toStdString());
    CSettings settings;
    SetAppSettings(&settings);
    CFrameDocumentSite site;
    std::string text = "unchanged";

    // No frame: nothing happens and there is no list.
    site.SetDebuggerState(true);
    site.RequestTipEvaluation();
    EXPECT_FALSE(site.GetRequestText(IDC_WATCH_LIST, text));
    EXPECT_EQ(text, "unchanged");
    {
        CRecordingFrame frame;
        site.SetDebuggerState(true);
        site.ShowBusyMessage(50069);
        site.ClearBusyMessage();
        site.SetDebuggerState(false);
        site.ShowMessage(50180, "1234");   // a forked child's message
        EXPECT_EQ(frame.log, (std::vector<std::string> {"busy", "message 50069", "clear", "free",
                                                        "text child 1234 forked"}));

        settings.GetWatchList() = {"$x", "@a"};
        auto* watch = new CWatchListView(&frame);
        SetControlId(watch, IDC_WATCH_LIST);
        auto* notAList = new QWidget(&frame);
        SetControlId(notAList, IDC_AUTO_LIST);
        ASSERT_TRUE(site.GetRequestText(IDC_WATCH_LIST, text));
        EXPECT_EQ(text, "$x\t@a");
        site.SetValues(IDC_WATCH_LIST, "1\t(1, 2)");
        EXPECT_EQ(watch->GetValues(), (std::vector<std::string> {"1", "(1, 2)"}));
        EXPECT_FALSE(site.GetRequestText(IDC_AUTO_LIST, text));     // not an expression list
        EXPECT_FALSE(site.GetRequestText(IDC_GLOBAL_LIST, text));   // not there
        site.SetValues(IDC_GLOBAL_LIST, "x");

        // A stop's values fit the list only when they were evaluated for its request now.
        using Fit = CDocumentSite::EchoFit;
        EXPECT_EQ(site.ApplyEchoedValues(IDC_WATCH_LIST, "$x\t@a", "2\t()"), Fit::Applied);
        EXPECT_EQ(watch->GetValues(), (std::vector<std::string> {"2", "()"}));
        settings.GetWatchList() = {"$x", "@a", "%h"};   // edited since the request went out
        EXPECT_EQ(site.ApplyEchoedValues(IDC_WATCH_LIST, "$x\t@a", "3\t(3)"), Fit::Differs);
        EXPECT_EQ(watch->GetNames(), (std::vector<std::string> {"$x", "@a", "%h"}));
        EXPECT_EQ(watch->GetValues(), (std::vector<std::string> {"", "", ""}));
        EXPECT_EQ(site.ApplyEchoedValues(IDC_AUTO_LIST, "", ""), Fit::NoList);
        EXPECT_EQ(site.ApplyEchoedValues(IDC_GLOBAL_LIST, "", ""), Fit::NoList);

        auto* view = new CScriptView(&frame);
        CTipCounter counter;
        view->GetPane().installEventFilter(&counter);
        site.RequestTipEvaluation();   // no active view yet
        frame.pView = view;
        site.RequestTipEvaluation();
        QCoreApplication::sendPostedEvents(&view->GetPane());
        EXPECT_EQ(counter.nTips, 1);

        std::vector<UINT> beeps;
        SetBeepHook([&](UINT n) { beeps.push_back(n); });
        site.Beep();
        SetBeepHook(nullptr);
        EXPECT_EQ(beeps, std::vector<UINT> {MB_ICONINFORMATION});
        SetMessageBoxHook([](const QString&, UINT nType, UINT nHelp) {
            return nType == MB_YESNO && nHelp == 50000 ? IDYES : IDCANCEL;
        });
        EXPECT_EQ(site.MessageBox(50000, MB_YESNO), IDYES);
        SetMessageBoxHook(nullptr);
    }
    SetAppSettings(nullptr);
    Profile::SetFile("");
}

namespace {
// The real frame (with its lists) and the site on it, over a settings store of their own.
class SiteOnTheFrame : public ::testing::Test {
protected:
    SiteOnTheFrame()
    {
        Profile::SetFile(m_dir.filePath("profile.ini").toStdString());
        m_pSettings = std::make_unique<CSettings>();
        SetAppSettings(m_pSettings.get());
        m_pFrame = std::make_unique<CMainFrame>(&m_app);
        m_pFrame->SetScriptView(new QWidget, nullptr);
    }
    ~SiteOnTheFrame() override
    {
        m_pFrame.reset();
        SetAppSettings(nullptr);
        Profile::SetFile("");
    }
    CMainFrame& Frame() { return *m_pFrame; }

    CFrameDocumentSite site;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CSettings> m_pSettings;
    CCmdTarget m_app;
    std::unique_ptr<CMainFrame> m_pFrame;
};
}

// The run state in words on the real frame: the status bar's word, the strip's sentence and the
// message under it, for each reason a stop can give (protocol 2) and for a debugger that gives
// none; an expression list marked stale through the site.
TEST_F(SiteOnTheFrame, TheFrameSaysWhyTheScriptStoppedAndWhatItSaid)
{
    auto stop = [](StopReason reason, const char* message = "", const char* condition = "",
                   int nStatus = -1) {
        CStopRecord s;
        s.reason = reason;
        s.strMessage = message;
        s.strCondition = condition;
        s.nStatus = nStatus;
        return s;
    };
    auto at = [](const QString& word) { return LoadQString(50210).arg(word, "12", "x.pl"); };
    struct Case {
        const char* name;
        RunState state;
        CStopRecord stop;
        QString word, sentence, message;
    };
    const Case cases[] = {
        {"no reason", RunState::Stopped, stop(StopReason::Unknown), LoadQString(50091),
         FormatString2(50095, "12", "x.pl"), ""},
        {"start", RunState::Stopped, stop(StopReason::Start), LoadQString(50200), at(LoadQString(50200)), ""},
        {"step", RunState::Stopped, stop(StopReason::Step), LoadQString(50201), at(LoadQString(50201)), ""},
        {"breakpoint", RunState::Stopped, stop(StopReason::Breakpoint, "", "1"), LoadQString(50202),
         at(LoadQString(50202)), ""},
        {"conditional breakpoint", RunState::Stopped, stop(StopReason::Breakpoint, "", "$i > 3"),
         LoadQString(50202), at(FormatString1(50203, "$i > 3")), ""},
        {"run to cursor", RunState::Stopped, stop(StopReason::Target), LoadQString(50204), at(LoadQString(50204)), ""},
        {"break", RunState::Stopped, stop(StopReason::Break), LoadQString(50205), at(LoadQString(50205)), ""},
        {"uncaught die", RunState::Stopped, stop(StopReason::Die, "boom\n at x.pl line 12.\n"),
         LoadQString(50206), at(LoadQString(50206)), "boom\n at x.pl line 12."},
        {"die in eval", RunState::Stopped, stop(StopReason::EvalDie, "caught\n"), LoadQString(50207),
         at(LoadQString(50207)), "caught"},
        {"warning", RunState::Stopped, stop(StopReason::Warn, "caf\xC3\xA9 at x.pl line 12.\n"),
         LoadQString(50208), at(LoadQString(50208)), QString::fromUtf8("caf\xC3\xA9 at x.pl line 12.")},
        {"running hides the message", RunState::Running, stop(StopReason::Die, "boom\n"),
         LoadQString(50090), LoadQString(50094), ""},
        {"end with a die", RunState::Ended, stop(StopReason::End, "boom at x.pl line 3.\n", "", 255),
         FormatString1(50209, "255"), FormatString1(50211, FormatString1(50209, "255")), "boom at x.pl line 3."},
        {"end without a word", RunState::Ended, stop(StopReason::Unknown), LoadQString(50092), LoadQString(50096), ""},
    };
    for (const Case& c : cases) {
        site.ShowRunState(c.state, 12, "x.pl", c.stop);
        // Running is shown a moment later (see the next test).
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Frame().HasDeferredUpdates(); }, 5000)) << c.name;
        EXPECT_EQ(Frame().GetRunStateText(), c.word) << c.name;
        EXPECT_EQ(Frame().GetRunSentence(), c.sentence) << c.name;
        EXPECT_EQ(Frame().GetRunMessage(), c.message) << c.name;
    }
    // A run the window started: Go runs it again.
    site.SetRunsAgain(true);
    site.ShowRunState(RunState::Ended, -1, "x.pl", stop(StopReason::End, "", "", 0));
    EXPECT_EQ(Frame().GetRunSentence(), FormatString1(50212, FormatString1(50209, "0")));

    auto* watch = dynamic_cast<CExprListView*>(FindFrameWindow(IDC_WATCH_LIST));   // the frame's own
    ASSERT_NE(watch, nullptr);
    site.SetListStale(IDC_WATCH_LIST, true);
    EXPECT_TRUE(watch->IsStale());
    site.SetListStale(IDC_WATCH_LIST, false);
    EXPECT_FALSE(watch->IsStale());
}

// A step is taken and stops again at once, most often before the frame would show the script
// running: the frame shows Running only once the run lasts, so that a quick step never flips
// the status word, the strip and the lists to running and back.
TEST_F(SiteOnTheFrame, OnlyARunThatLastsIsShownRunning)
{
    auto* watch = dynamic_cast<CExprListView*>(FindFrameWindow(IDC_WATCH_LIST));
    ASSERT_NE(watch, nullptr);
    CStopRecord step;
    step.reason = StopReason::Step;
    const QString stepWord = LoadQString(50201), running = LoadQString(50090);

    // Running, then a stop before the frame showed it: Running never appears.
    site.ShowRunState(RunState::Stopped, 3, "x.pl", step);
    site.ShowRunState(RunState::Running, 3, "x.pl", step);
    EXPECT_EQ(Frame().GetRunStateText(), stepWord);
    EXPECT_FALSE(watch->IsStale());
    site.ShowRunState(RunState::Stopped, 4, "x.pl", step);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Frame().HasDeferredUpdates(); }, 5000));
    EXPECT_EQ(Frame().GetRunStateText(), stepWord);
    EXPECT_TRUE(Frame().GetRunSentence().contains("4")) << Frame().GetRunSentence().toStdString();
    EXPECT_FALSE(watch->IsStale());

    // A run that lasts: the frame says so a moment later and the lists go stale with it.
    site.ShowRunState(RunState::Running, 4, "x.pl", step);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Frame().HasDeferredUpdates(); }, 5000));
    EXPECT_EQ(Frame().GetRunStateText(), running);
    EXPECT_EQ(Frame().GetRunSentence(), LoadQString(50094));
    EXPECT_TRUE(watch->IsStale());

    // A state the application shows itself also cancels a pending Running.
    site.ShowRunState(RunState::Stopped, 5, "x.pl", step);
    site.ShowRunState(RunState::Running, 5, "x.pl", step);
    Frame().ShowRunState(LoadQString(50092), "ended");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Frame().HasDeferredUpdates(); }, 5000));
    EXPECT_EQ(Frame().GetRunStateText(), LoadQString(50092));
    EXPECT_EQ(Frame().GetRunSentence(), "ended");
}
