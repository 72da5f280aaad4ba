// The world a view lives in, for the tests: a settings store of its own (the default fonts: the
// face Monospace at 13 px, which the views show in the desktop's fixed font where no installed
// family has that name), a main frame that records what the views ask of it, and a script
// document whose debugger the test scripts (with the value trees of a FakeTreeDebugger).
#pragma once
#include "ViewTestSupport.h"
#include "doc/FakeTreeDebugger.h"
#include "doc/ScriptDoc.h"
#include "platform/Events.h"
#include "ui/FrameWnd.h"
#include "ui/MessageBox.h"
#include "platform/Profile.h"
#include "settings/Settings.h"
#include "doc/DocumentSite.h"
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

class FakeFrame : public CFrameWnd {
public:
    FakeFrame() { AfxSetMainFrame(this); }
    void SetLinePane(int nLine) override { nLinePane = nLine; }
    void SetDebuggerState(bool) override {}
    void ShowBusyMessage(UINT) override {}
    void ClearBusyMessage() override {}
    CView* GetActiveView() const override { return pView; }
    CDocument* GetActiveDocument() const override { return pDoc; }
    bool ExecuteCommand(UINT nID) override
    {
        executed.push_back(nID);
        return true;
    }
    void UpdateCommand(CCmdUI* pUI) override { pUI->Enable(true); }

    int nLinePane = -2;
    CView* pView = nullptr;
    CDocument* pDoc = nullptr;
    std::vector<UINT> executed;

protected:
    bool event(QEvent* e) override
    {
        if (CMessageEvent::MessageOf(e) == WM_COMMAND) {
            posted.push_back(UINT(static_cast<CMessageEvent*>(e)->m_wParam));
            return true;
        }
        return CFrameWnd::event(e);
    }

public:
    std::vector<UINT> posted;
};

// What the document shows around it: the beeps of refused commands are counted.
class FakeSite : public CDocumentSite {
public:
    void SetDebuggerState(bool) override {}
    void ShowBusyMessage(UINT) override {}
    void ClearBusyMessage() override {}
    void Beep() override { ++nBeeps; }
    int MessageBox(UINT, UINT) override { return IDOK; }
    bool GetRequestText(UINT, std::string&) override { return false; }
    void SetValues(UINT, const std::string&) override {}
    void RequestTipEvaluation() override {}
    int nBeeps = 0;
};

// A script document on a scripted debugger: while bAnswering is set, the debugger takes every
// command the document leaves at once (recorded in taken) and answers an evaluation with
// value; otherwise a command stays pending and the channel is busy.
class ChannelDoc : public CScriptDoc {
public:
    ChannelDoc() { SetSite(&site); }
    void SetCommand(const std::string& strCommand) override
    {
        CScriptDoc::SetCommand(strCommand);
        if (!bAnswering || strCommand.empty())
            return;
        taken.push_back(strCommand);
        CScriptDoc::SetCommand(std::string());
        if (strCommand.rfind("e ", 0) == 0)
            SetReply(value + "\n");
    }
    void SetLines(const std::vector<std::string>& lines)
    {
        SetLineCount(int(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i)
            SetLineText(int(i + 1), lines[i]);
    }
    // The expressions evaluated for tips, in order.
    std::vector<std::string> Evaluated() const
    {
        std::vector<std::string> v;
        for (const std::string& c : taken)
            if (c.rfind("e ", 0) == 0)
                v.push_back(c.substr(2));
        return v;
    }
    int Count(const std::string& strCommand) const { return int(std::count(taken.begin(), taken.end(), strCommand)); }
    // Leaves a command that nobody takes: the channel is busy.
    void MakeBusy()
    {
        bAnswering = false;
        SetCommand("c");
    }

    FakeSite site;
    bool bAnswering = true;
    std::string value = "42";
    std::vector<std::string> taken;
};

// A document whose debugger also answers the tree command from a FakeTreeDebugger.
class TreeDoc : public ChannelDoc {
public:
    void SetCommand(const std::string& strCommand) override
    {
        ChannelDoc::SetCommand(strCommand);
        std::string reply;
        if (bAnswering && strCommand.rfind("tree", 0) == 0 && debugger(strCommand, reply))
            SetReply(reply + "\n");
    }
    int TreeCommands() const
    {
        return int(std::count_if(taken.begin(), taken.end(), [](const std::string& c) { return c.rfind("tree", 0) == 0; }));
    }
    FakeTreeDebugger debugger;
};

struct ViewWorld {
    ViewWorld()
    {
        Profile::SetFile(dir.filePath("perlscope.ini").toStdString());
        settings = std::make_unique<CSettings>();
        settings->m_nWheelLines = 3;
        SetAppSettings(settings.get());
    }
    ~ViewWorld()
    {
        AfxSetMainFrame(nullptr);
        SetAppSettings(nullptr);
    }
    QTemporaryDir dir;
    std::unique_ptr<CSettings> settings;
};
