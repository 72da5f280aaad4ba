// The document's site on the main frame: the frame's panes, the expression lists found by their
// identifiers, the script pane's tip request, the beep and the message box; nothing without them.
#include "app/FrameDocumentSite.h"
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
#include <gtest/gtest.h>

namespace {
class CRecordingFrame : public CFrameWnd {
public:
    CRecordingFrame() { AfxSetMainFrame(this); }
    void SetLinePane(int) override {}
    void SetDebuggerState(bool bBusy) override { log.push_back(bBusy ? "busy" : "free"); }
    void ShowBusyMessage(UINT nID) override { log.push_back("message " + std::to_string(nID)); }
    void ClearBusyMessage() override { log.push_back("clear"); }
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
        EXPECT_EQ(frame.log, (std::vector<std::string> {"busy", "message 50069", "clear", "free"}));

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
