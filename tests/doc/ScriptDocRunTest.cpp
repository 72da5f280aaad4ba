// A new run on the same document (the window started the script again): the channel state
// starts afresh, the script is read again when the new debugger names it, and after the end of
// the channel the frame is never told the channel is busy.
#include "TestSupport.h"
#include "doc/DocumentSite.h"
#include "doc/ScriptDoc.h"
#include "platform/Profile.h"
#include "settings/Settings.h"
#include <fstream>
#include <gtest/gtest.h>

namespace {
class CStateSite : public CDocumentSite {
public:
    void SetDebuggerState(bool bBusy) override { busy.push_back(bBusy); }
    void ShowBusyMessage(UINT) override {}
    void ClearBusyMessage() override {}
    void Beep() override {}
    int MessageBox(UINT, UINT) override { return 0; }
    bool GetRequestText(UINT, std::string&) override { return false; }
    void SetValues(UINT, const std::string&) override {}
    void RequestTipEvaluation() override {}
    void ShowRunState(RunState state, int, const std::string&, const CStopRecord&) override
    {
        states.push_back(state);
    }
    std::vector<bool> busy;
    std::vector<RunState> states;
};
}

TEST(ScriptDocRun, ANewRunStartsAfreshOnTheSameDocument)
{
    QTemporaryDir dir;
    Profile::SetFile(dir.filePath("profile.ini").toStdString());
    CSettings settings;
    SetAppSettings(&settings);
    const std::string path = dir.filePath("s.pl").toStdString();
    std::ofstream(path) << "1;\n2;\n3;\n";
    CStateSite site;
    CScriptDoc doc;
    doc.SetSite(&site);
    doc.SetBaseDirectory(dir.path().toStdString());
    ASSERT_TRUE(doc.QueueCommand("q"));
    doc.SetCommand("");          // the debugger takes the quit ...
    doc.SetScriptName("s.pl");
    doc.SetCurrentLine(2);
    doc.OnChannelReleased();     // ... and releases the document
    doc.OnScriptLoaded();        // the follow-up: no replay without a channel
    EXPECT_TRUE(doc.WasQuitTaken());
    EXPECT_FALSE(site.busy.back());   // the channel has ended: nothing is busy any more
    EXPECT_EQ(doc.GetRunState(), RunState::Disconnected);

    doc.BeginRun();
    EXPECT_FALSE(doc.IsReleased());
    EXPECT_FALSE(doc.WasQuitTaken());
    EXPECT_EQ(doc.GetRunState(), RunState::Starting);
    EXPECT_EQ(site.states.back(), RunState::Starting);
    EXPECT_EQ(doc.GetCurrentLine(), -1);
    EXPECT_EQ(doc.GetCommand(), "");
    EXPECT_EQ(doc.GetLineCount(), 3);   // still shown until the new debugger names the script
    EXPECT_TRUE(doc.SaveModified());    // no debugger yet: the window may close freely
    EXPECT_TRUE(doc.CanQueue());
    // The same name is read again, with a new follow-up: the breakpoints go to the new debugger.
    doc.SetScriptName("s.pl");
    EXPECT_FALSE(doc.IsReady());
    doc.SetCurrentLine(1);
    EXPECT_EQ(doc.GetRunState(), RunState::Stopped);
    SetAppSettings(nullptr);
    Profile::SetFile("");
}
