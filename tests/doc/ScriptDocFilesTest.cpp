// The files of a run with a version-2 debugger: the create answer's breakpoints from every
// file's slot, the file-form breakpoint commands of the shown file, disabling and enabling, the
// debugger's FileBreakpoint confirmations, browsing another file (its source asked for by name)
// and the stop that brings the debugger's file back. A fake module in a thread of its own takes
// the commands and confirms them as the real one does.
#include "TestSupport.h"
#include "channel/ChannelServer.h"
#include "channel/FakeClient.h"
#include "channel/PumpUntil.h"
#include "FollowUpRouter.h"
#include "doc/ScriptDoc.h"
#include "platform/Events.h"
#include "platform/Profile.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include <QFile>
#include <QJsonArray>
#include <atomic>
#include <deque>
#include <map>
#include <set>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {
const QByteArray kCreate2 = R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2})";

QJsonValue Bytes(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// The module's side: sends what the test queues, takes every command and answers the breakpoint
// and source commands (a line in refusedLines is refused, a file in pendingFiles not compiled).
class CFakeModule {
public:
    explicit CFakeModule(int fd) : m_fd(fd) {}
    ~CFakeModule() { Stop(); }

    void Start()
    {
        m_thread = std::thread([this] { Run(); });
    }
    // Ends the module, serving its last request while it finishes.
    void Stop()
    {
        m_bStop = true;
        PumpUntil([this] { return m_bDone.load() || !m_thread.joinable(); });
        if (m_thread.joinable())
            m_thread.join();
    }
    // A request line to send (its id is filled in).
    void Send(QJsonObject request)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outgoing.push_back(std::move(request));
    }
    // The commands taken, each once its confirmations have been answered.
    std::vector<std::string> Commands()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }
    bool IsIdle()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_outgoing.empty() && !m_bSending;
    }

    QJsonObject createResult;
    std::vector<int> refusedLines;
    std::vector<std::string> pendingFiles;

private:
    void Run()
    {
        CFakeClient c(m_fd, false);
        createResult = c.Ask(kCreate2).value("result").toObject();
        m_bCreated = true;
        qint64 id = 1;
        while (!m_bStop) {
            QJsonObject request;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_outgoing.empty()) {
                    request = m_outgoing.front();
                    m_outgoing.pop_front();
                    m_bSending = true;
                }
            }
            if (!request.isEmpty()) {
                request["id"] = id++;
                c.Ask(QJsonDocument(request).toJson(QJsonDocument::Compact));
                std::lock_guard<std::mutex> lock(m_mutex);
                m_bSending = false;
                continue;
            }
            const QJsonObject poll = c.Ask(QByteArray(R"({"id":)") + QByteArray::number(id++)
                                           + R"(,"op":"get","member":"Command","wait":50})");
            const QByteArray cmd = poll.value("result").toString().toLatin1();
            if (cmd.isEmpty())
                continue;
            c.Ask(QByteArray(R"({"id":)") + QByteArray::number(id++) + R"(,"op":"put","member":"Command","value":""})");
            for (const QJsonObject& r : Confirm(cmd.toStdString())) {
                QJsonObject call = r;
                call["id"] = id++;
                c.Ask(QJsonDocument(call).toJson(QJsonDocument::Compact));
            }
            std::lock_guard<std::mutex> lock(m_mutex);   // taken and confirmed
            m_commands.push_back(cmd.toStdString());
        }
        m_bDone = true;
    }
    static QJsonObject Call(const char* member, QJsonArray args)
    {
        return QJsonObject {{"op", "call"}, {"member", member}, {"args", args}};
    }
    std::vector<QJsonObject> Confirm(const std::string& cmd)
    {
        const size_t nul = cmd.find('\0');
        if (cmd.rfind("source ", 0) == 0)
            return {Call("SetLineCount", {2}), Call("SetLineText", {1, "my $e = 1;"}),
                    Call("SetLineText", {2, "$e++;"})};
        if (nul == std::string::npos || cmd.size() < 3)
            return {};
        const std::string file = cmd.substr(2, nul - 2);
        const std::string rest = cmd.substr(nul + 1);
        const int line = std::atoi(rest.c_str());
        std::set<int>& lines = m_set[file];
        if (cmd[0] == 'B' && rest == "*") {
            std::vector<QJsonObject> cleared;
            for (const int n : lines)
                cleared.push_back(Call("FileBreakpoint", {Bytes(file), n, "", "cleared"}));
            lines.clear();
            return cleared;
        }
        if (cmd[0] == 'B') {
            lines.erase(line);
            return {Call("FileBreakpoint", {Bytes(file), line, "", "cleared"})};
        }
        lines.insert(line);
        const std::string cond = rest.substr(rest.find(' ') + 1);
        std::string state = "armed";
        if (std::find(refusedLines.begin(), refusedLines.end(), line) != refusedLines.end())
            state = "refused line " + std::to_string(line) + " has no statement";
        else if (std::find(pendingFiles.begin(), pendingFiles.end(), file) != pendingFiles.end())
            state = "pending";
        return {Call("FileBreakpoint", {Bytes(file), line, Bytes(cond), Bytes(state)})};
    }

public:
    std::atomic<bool> m_bCreated {false};

private:
    int m_fd;
    std::thread m_thread;
    std::atomic<bool> m_bStop {false};
    std::atomic<bool> m_bDone {false};
    std::mutex m_mutex;
    std::deque<QJsonObject> m_outgoing;
    bool m_bSending = false;
    std::vector<std::string> m_commands;
    std::map<std::string, std::set<int>> m_set;   // the breakpoints set, by file (this thread's)
};

class ScriptDocFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Profile::SetFile(m_dir.filePath("profile.ini").toStdString());
        SetAppSettings(&settings);
        for (const char* name : {"main.pl", "Mod.pm"}) {
            QFile f(m_dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("use strict;\nmy $x = 1;\n$x++;\nprint $x;\n");
        }
    }
    void TearDown() override
    {
        m_pModule.reset();
        SetAppSettings(nullptr);
        Profile::SetFile("");
    }
    // The document and its debugger, created; the debugger has stopped in main.pl at line 2.
    CFakeModule& Start()
    {
        doc.SetBaseDirectory(m_dir.path().toStdString());
        doc.SetFollowUpTarget(&followUps);
        int fdServer = -1, fdClient = -1;
        EXPECT_TRUE(MakeSocketPair(fdServer, fdClient));
        EXPECT_TRUE(server.Adopt(fdServer));
        m_pModule = std::make_unique<CFakeModule>(fdClient);
        m_pModule->Start();
        EXPECT_TRUE(PumpUntil([&] { return m_pModule->m_bCreated.load(); }));
        Stop("main.pl", 2);
        Taken(1);   // the stop options, once the first file is read
        return *m_pModule;
    }
    void Stop(const std::string& file, int line)
    {
        m_pModule->Send({{"op", "put"}, {"member", "ScriptName"}, {"value", Bytes(file)}});
        m_pModule->Send({{"op", "put"}, {"member", "CurrentLine"}, {"value", line}});
        EXPECT_TRUE(PumpUntil([&] { return m_pModule->IsIdle() && doc.GetCurrentLine() == line; }));
    }
    // Pumps until the module has taken n commands and the document is free again.
    std::vector<std::string> Taken(size_t n)
    {
        EXPECT_TRUE(PumpUntil([&] { return m_pModule->Commands().size() >= n && doc.CanQueue(); }));
        return m_pModule->Commands();
    }
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    QTemporaryDir m_dir;
    CSettings settings;
    CScriptDoc doc;
    CFollowUpRouter followUps {doc};
    CChannelServer server {[this] { return &doc; }};
    std::unique_ptr<CFakeModule> m_pModule;
};

std::string Cmd(const char* verb, const std::string& file, const std::string& rest)
{
    return std::string(verb) + " " + file + '\0' + rest;
}
}

TEST_F(ScriptDocFilesTest, TheCreateAnswerCarriesTheEnabledBreakpointsOfEveryRememberedFile)
{
    settings.WriteFileBreakpoints(CPath(Path("Mod.pm")), {{2, "1", true}, {3, "$x", false}});
    settings.WriteFileBreakpoints(CPath(Path("main.pl")), {{1, "$x > 1", true}});
    doc.LoadFileBreakpoints();
    CFakeModule& module = Start();
    const QJsonArray start = module.createResult.value("breakpoints").toArray();
    ASSERT_EQ(start.size(), 2);
    EXPECT_EQ(start[0].toObject(), (QJsonObject {{"file", Bytes(Path("main.pl"))}, {"line", 2},
                                                 {"condition", "$x > 1"}}));
    EXPECT_EQ(start[1].toObject(), (QJsonObject {{"file", Bytes(Path("Mod.pm"))}, {"line", 3},
                                                 {"condition", "1"}}));
    EXPECT_EQ(module.Commands().size(), 1u) << "the stop options, no replay: the debugger has them";
    // Not confirmed yet: both marked as waiting, the disabled one as disabled.
    EXPECT_EQ(doc.GetFileBreakpoints().GetCount(), 3);
    EXPECT_EQ(doc.GetFileBreakpoints().Get(doc.FindShownBreakpoint(1)).state, BreakpointState::Sent);
}

TEST_F(ScriptDocFilesTest, BreakpointsInABrowsedFileGoAsFileFormsAndFollowTheConfirmations)
{
    CFakeModule& module = Start();
    module.pendingFiles = {Path("Mod.pm")};
    module.refusedLines = {4};
    const size_t n0 = Taken(0).size();
    doc.ShowFile("Mod.pm");
    ASSERT_TRUE(PumpUntil([&] { return doc.CanQueue(); }));
    EXPECT_EQ(doc.GetShownFile(), Path("Mod.pm"));
    EXPECT_FALSE(doc.IsShowingExecutionFile());

    ASSERT_TRUE(doc.ToggleShownBreakpoint(2));   // line 3
    EXPECT_EQ(Taken(n0 + 1).back(), Cmd("b", Path("Mod.pm"), "3 1"));
    ASSERT_TRUE(PumpUntil([&] { return doc.FindShownBreakpoint(2) >= 0; }));
    EXPECT_EQ(doc.GetFileBreakpoints().Get(doc.FindShownBreakpoint(2)).state, BreakpointState::Pending);
    ASSERT_TRUE(doc.ToggleShownBreakpoint(3));   // line 4: refused, with the reason
    Taken(n0 + 2);
    ASSERT_TRUE(PumpUntil([&] { return doc.FindShownBreakpoint(3) >= 0; }));
    const CFileBreakpoint& refused = doc.GetFileBreakpoints().Get(doc.FindShownBreakpoint(3));
    EXPECT_EQ(refused.state, BreakpointState::Refused);
    EXPECT_EQ(refused.strReason, "line 4 has no statement");

    // Disabled: deleted in the debugger, kept by the window; enabled: set again.
    const int i = doc.FindShownBreakpoint(2);
    ASSERT_TRUE(doc.EnableFileBreakpoint(i, false));
    EXPECT_EQ(Taken(n0 + 3).back(), Cmd("B", Path("Mod.pm"), "3"));
    ASSERT_GE(doc.FindShownBreakpoint(2), 0);
    EXPECT_FALSE(doc.GetFileBreakpoints().Get(doc.FindShownBreakpoint(2)).bEnabled);
    ASSERT_TRUE(doc.EnableFileBreakpoint(doc.FindShownBreakpoint(2), true));
    EXPECT_EQ(Taken(n0 + 4).back(), Cmd("b", Path("Mod.pm"), "3 1"));

    // Remembered for the next run: the slot of Mod.pm holds both, enabled.
    CFileBreakpoints stored;
    stored.Load(settings);
    EXPECT_GE(stored.Find(Path("Mod.pm"), 3), 0);
    EXPECT_GE(stored.Find(Path("Mod.pm"), 4), 0);

    // Toggled off: the debugger's cleared removes it.
    ASSERT_TRUE(doc.ToggleShownBreakpoint(2));
    EXPECT_EQ(Taken(n0 + 5).back(), Cmd("B", Path("Mod.pm"), "3"));
    ASSERT_TRUE(PumpUntil([&] { return doc.FindShownBreakpoint(2) < 0; }));
}

TEST_F(ScriptDocFilesTest, ABrowsedFileWithoutTextIsAskedForByNameAndTheNextStopShowsTheDebuggersFile)
{
    CFakeModule& module = Start();
    const size_t n0 = Taken(0).size();
    doc.ShowFile("(eval 3)[main.pl:2]");
    EXPECT_EQ(Taken(n0 + 1).back(), "source (eval 3)[main.pl:2]");
    ASSERT_TRUE(PumpUntil([&] { return doc.GetLineCount() == 2; }));
    EXPECT_EQ(doc.GetLine(0), "my $e = 1;");
    EXPECT_EQ(doc.GetShownFile(), "(eval 3)[main.pl:2]");
    EXPECT_NE(doc.GetTitle().find("(eval 3)"), std::string::npos);
    EXPECT_FALSE(doc.IsShowingExecutionFile());

    // The debugger stops again in the same file: it is shown again, without a new ScriptName.
    module.Send({{"op", "put"}, {"member", "CurrentLine"}, {"value", 3}});
    ASSERT_TRUE(PumpUntil([&] { return doc.GetCurrentLine() == 3; }));
    EXPECT_TRUE(doc.IsShowingExecutionFile());
    EXPECT_EQ(doc.GetShownFile(), Path("main.pl"));
    EXPECT_EQ(doc.GetLineCount(), 4);
    EXPECT_EQ(doc.GetTitle(), "main.pl");
}

TEST_F(ScriptDocFilesTest, TypedCommandsOfTheCurrentFileAndClearAllReachEveryFile)
{
    CFakeModule& module = Start();
    // "b 3" typed in the command dialog: the module confirms with BreakpointSet of main.pl.
    module.Send({{"op", "call"}, {"member", "BreakpointSet"}, {"args", QJsonArray {3, "1"}}});
    ASSERT_TRUE(PumpUntil([&] { return doc.FindShownBreakpoint(2) >= 0; }));
    EXPECT_EQ(doc.GetFileBreakpoints().Get(doc.FindShownBreakpoint(2)).strFile, Path("main.pl"));
    ASSERT_TRUE(doc.SetFileBreakpoint(Path("Mod.pm"), 2, "1"));
    ASSERT_TRUE(PumpUntil([&] { return doc.GetFileBreakpoints().GetCount() == 2 && doc.CanQueue(); }));
    ASSERT_TRUE(doc.EnableFileBreakpoint(doc.FindShownBreakpoint(2), false));
    const size_t n0 = Taken(3).size();   // the stop options, the set and the disable's delete

    ASSERT_TRUE(doc.ClearAllFileBreakpoints());
    const std::vector<std::string> taken = Taken(n0 + 1);
    EXPECT_EQ(taken.back(), Cmd("B", Path("Mod.pm"), "*")) << "main.pl had only a disabled one";
    EXPECT_EQ(doc.FindShownBreakpoint(2), -1) << "a disabled one goes in the window";
    ASSERT_TRUE(PumpUntil([&] { return doc.GetFileBreakpoints().GetCount() == 0; }))
        << "the other file's goes with the debugger's confirmation";
}
