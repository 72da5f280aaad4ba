// The world a view lives in, for the tests: a settings store of its own (the default fonts:
// 13 px DejaVu Sans Mono), a main frame that records what the views ask of it, and a script
// document that is also a scripted debugger channel.
#pragma once
#include "ViewTestSupport.h"
#include "doc/ScriptDoc.h"
#include "platform/Events.h"
#include "platform/FrameWnd.h"
#include "platform/Profile.h"
#include "settings/Settings.h"
#include "views/DebugChannel.h"
#include <QTemporaryDir>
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

// A document whose channel answers as the test says: free or busy, a cache of tip texts, and
// evaluations that fill the cache with "expr = value".
class ChannelDoc : public CScriptDoc, public CDebugChannel {
public:
    bool CanQueue() const override { return bFree; }
    bool CheckChannel() override
    {
        ++nChecks;
        return bFree;
    }
    bool LookupTip(const std::string& strExpr, std::string& strText) const override
    {
        auto it = tips.find(strExpr);
        if (it == tips.end())
            return false;
        strText = it->second;
        return true;
    }
    void EvaluateTip(const std::string& strExpr) override
    {
        evaluated.push_back(strExpr);
        tips[strExpr] = strExpr + " = " + value;
    }
    void UpdateWatches() override { ++nUpdates; }

    void SetLines(const std::vector<std::string>& lines)
    {
        SetLineCount(int(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i)
            SetLineText(int(i + 1), lines[i]);
    }

    bool bFree = true;
    int nChecks = 0;
    int nUpdates = 0;
    std::string value = "42";
    std::map<std::string, std::string> tips;
    std::vector<std::string> evaluated;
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
