// The world of the debugger dialog tests: a private profile and settings store, recorded message
// boxes and beeps, a main frame whose active view is a script view on a script document of 50
// lines, and a debugger played by a timer that takes each pending command and answers it through
// the document's automation members, as the real debugger does while a dialog waits.
#pragma once
#include "TestSupport.h"
#include "doc/DocumentSite.h"
#include "dialogs/ScriptDocCommands.h"
#include "doc/ScriptDoc.h"
#include "platform/Events.h"
#include "ui/FrameWnd.h"
#include "ui/MessageBox.h"
#include "platform/Profile.h"
#include "settings/Settings.h"
#include "views/ScriptView.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

class TestFrame : public CFrameWnd {
public:
    TestFrame() { AfxSetMainFrame(this); }
    ~TestFrame() override { AfxSetMainFrame(nullptr); }
    void SetLinePane(int) override {}
    void SetDebuggerState(bool) override {}
    void ShowBusyMessage(UINT) override {}
    void ClearBusyMessage() override {}
    CView* GetActiveView() const override { return pView; }
    CDocument* GetActiveDocument() const override { return pDoc; }
    bool ExecuteCommand(UINT) override { return false; }
    void UpdateCommand(CCmdUI*) override {}

    CView* pView = nullptr;
    CDocument* pDoc = nullptr;
    std::vector<UINT> posted;   // commands posted to the frame, in order

protected:
    bool event(QEvent* e) override
    {
        if (CMessageEvent::MessageOf(e) != WM_COMMAND)
            return CFrameWnd::event(e);
        posted.push_back(UINT(static_cast<CMessageEvent*>(e)->m_wParam));
        return true;
    }
};

// Records what the document shows in the frame's panes and its beeps.
class TestSite : public CDocumentSite {
public:
    void SetDebuggerState(bool) override {}
    void ShowBusyMessage(UINT nID) override { nBusyMessage = nID; }
    void ClearBusyMessage() override { nBusyMessage = 0; }
    void Beep() override { ++nBeeps; }
    int MessageBox(UINT, UINT) override { return IDNO; }
    bool GetRequestText(UINT, std::string&) override { return false; }
    void SetValues(UINT, const std::string&) override {}
    void RequestTipEvaluation() override {}

    UINT nBusyMessage = 0;
    int nBeeps = 0;
};

// Plays the debugger: polls the pending command, takes it (clears it) and answers as the debugger
// module does. Lines in unbreakable cannot take breakpoints; "x" writes console output to a new
// temporary file; "e EXPR" replies values[EXPR]; "watches" gives each expression of field 0 the
// value values[expression].
class FakeDebugger {
public:
    explicit FakeDebugger(CScriptDoc& doc) : m_doc(doc)
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    void Poll()
    {
        const std::string strCommand = m_doc.GetCommand();
        if (strCommand.empty())
            return;
        m_doc.SetCommand(std::string());
        commands.push_back(strCommand);
        if (onCommand && onCommand(strCommand))
            return;
        Answer(strCommand);
    }

    void Answer(const std::string& c)
    {
        std::smatch m;
        if (std::regex_match(c, m, std::regex(R"(b\? (\d+))")))
            m_doc.SetReply(unbreakable.count(std::stoi(m[1])) ? "0\n" : "1\n");
        else if (std::regex_match(c, m, std::regex(R"(b (\d+) ([\s\S]*))")))
            m_doc.BreakpointSet(std::stoi(m[1]), m[2]);
        else if (std::regex_match(c, m, std::regex(R"(B (\d+))")))
            m_doc.BreakpointCleared(std::stoi(m[1]));
        else if (c == "B *")
            m_doc.AllBreakpointsCleared();
        else if (c.rfind("x ", 0) == 0) {
            const std::string path = m_doc.NewTempFile();
            QFile f(QString::fromStdString(path));
            if (f.open(QIODevice::WriteOnly))
                f.write(consoleOutput.c_str());
            f.close();
            consoleFiles.push_back(path);
            m_doc.SetReply(path + "\n");
        } else if (c.rfind("e ", 0) == 0) {
            m_doc.SetReply(values[c.substr(2)] + "\n");
        } else if (c == "watches") {
            const std::string record = m_doc.GetWatches();
            const std::string expr = record.substr(0, record.find('\x1e'));
            m_doc.SetWatches(values[expr] + "\x1e\x1e\x1e");
        }
    }

    std::vector<std::string> commands;        // every command taken, in order
    std::set<int> unbreakable;                // 1-based lines
    std::string consoleOutput = "hello\n";
    std::vector<std::string> consoleFiles;    // files handed out for console output
    std::map<std::string, std::string> values;
    // Runs first for each command; true when it answered the command itself.
    std::function<bool(const std::string&)> onCommand;

private:
    CScriptDoc& m_doc;
    QTimer m_timer;
};

class DbgDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Profile::SetFile(m_dir.filePath("profile.ini").toStdString());
        m_pSettings = std::make_unique<CSettings>();
        SetAppSettings(m_pSettings.get());
        SetMessageBoxHook([this](const QString& text, UINT nType, UINT) {
            m_boxes.push_back(text);
            m_boxTypes.push_back(nType);
            return IDOK;
        });
        SetBeepHook([this](UINT) { ++m_nBeeps; });

        m_pFrame = std::make_unique<TestFrame>();
        m_pView = new CScriptView;
        m_pFrame->setCentralWidget(m_pView);
        m_doc.AddView(m_pView);
        m_pFrame->pView = m_pView;
        m_pFrame->pDoc = &m_doc;
        m_doc.SetSite(&m_site);
        RegisterScriptDocCommands(m_doc);
        // A script the debugger delivers line by line (no file): the document stays ready.
        m_doc.SetScriptName("demo.pl");
        m_doc.SetLineCount(50);
        for (int i = 1; i <= 50; ++i)
            m_doc.SetLineText(i, "my $x" + std::to_string(i) + " = " + std::to_string(i) + ";");
    }
    void TearDown() override
    {
        m_doc.SetSite(nullptr);
        m_pFrame.reset();
        SetMessageBoxHook(nullptr);
        SetBeepHook(nullptr);
        SetAppSettings(nullptr);
        m_pSettings.reset();
        Profile::SetFile(m_dir.filePath("unused.ini").toStdString());
    }

    // Runs fn on the next modal dialog of type Dlg, from inside its modal loop; fn must end it.
    template <class Dlg>
    void OnNextDialog(std::function<void(Dlg*)> fn)
    {
        auto* timer = new QTimer(m_pFrame.get());
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, [timer, fn] {
            if (auto* dlg = dynamic_cast<Dlg*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                fn(dlg);
            }
        });
        timer->start();
    }
    // Runs document command nID; true when it ran.
    bool Run(UINT nID) { return m_doc.OnCmdMsg(nID, nullptr); }
    // The enabling that command nID's update handler gives.
    bool IsEnabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.m_bEnabled = false;
        EXPECT_TRUE(m_doc.OnCmdMsg(nID, &ui)) << nID;
        return ui.m_bEnabled;
    }

    // Breakpoints as the debugger confirmed them (1-based lines).
    void Confirm(std::initializer_list<std::pair<int, const char*>> breakpoints)
    {
        for (const auto& [nLine, pszCondition] : breakpoints)
            m_doc.BreakpointSet(nLine, pszCondition);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CSettings> m_pSettings;
    std::vector<QString> m_boxes;
    std::vector<UINT> m_boxTypes;
    int m_nBeeps = 0;
    TestSite m_site;
    CScriptDoc m_doc;
    std::unique_ptr<TestFrame> m_pFrame;
    CScriptView* m_pView = nullptr;   // owned by the frame
};
