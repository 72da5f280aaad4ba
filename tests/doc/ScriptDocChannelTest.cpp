// The script document's side of the channel, driven through the real server by a fake debugger:
// queueing and its refusal, the waits, the hover cache, the watch exchange record, breakpoint
// confirmations, the load follow-ups with the breakpoint replay, closing and release.
#include "channel/ChannelServer.h"
#include "doc/DebugDialog.h"
#include "doc/DebuggerCommands.h"
#include "doc/DocumentSite.h"
#include "doc/ScriptDoc.h"
#include "channel/FakeClient.h"
#include "channel/PumpUntil.h"
#include "FollowUpRouter.h"
#include "TestSupport.h"
#include "platform/Events.h"
#include "platform/MessageBoxCodes.h"
#include "platform/MessagePump.h"
#include "platform/Profile.h"
#include "res/Resource.h"
#include "settings/Settings.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <map>
#include <sys/stat.h>
#include <thread>

namespace {
const QByteArray kCreate = R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":1})";
const QByteArray kCreate2 = R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2})";

QJsonObject Result(qint64 id, const QJsonValue& v)
{
    return QJsonObject{{"id", id}, {"result", v}};
}

// The windows around the document: records what it is asked, in order.
class CFakeSite : public CDocumentSite {
public:
    std::vector<std::string> log;
    std::map<UINT, std::string> lists;    // the expression lists present: their request texts
    std::map<UINT, std::string> values;   // what each list was given
    int nAnswer = IDNO;

    void SetDebuggerState(bool bBusy) override { log.push_back(bBusy ? "busy" : "free"); }
    void ShowBusyMessage(UINT nID) override { log.push_back("message " + std::to_string(nID)); }
    void ClearBusyMessage() override { log.push_back("clear"); }
    void ShowMessage(UINT nID, const std::string& strArg) override
    {
        log.push_back("message " + std::to_string(nID) + " " + strArg);
    }
    void Beep() override { log.push_back("beep"); }
    int MessageBox(UINT nID, UINT) override
    {
        log.push_back("box " + std::to_string(nID));
        return nAnswer;
    }
    bool GetRequestText(UINT nID, std::string& strText) override
    {
        auto it = lists.find(nID);
        if (it == lists.end())
            return false;
        strText = it->second;
        return true;
    }
    void SetValues(UINT nID, const std::string& strValues) override
    {
        if (lists.count(nID))
            values[nID] = strValues;
    }
    void RequestTipEvaluation() override { log.push_back("tip"); }
    std::vector<RunState> states;   // every run state shown, in order
    std::vector<StopReason> reasons;   // the reason shown with each
    std::map<UINT, bool> stale;        // the stale marks given to each list
    void ShowRunState(RunState state, int, const std::string&, const CStopRecord& stop) override
    {
        states.push_back(state);
        reasons.push_back(stop.reason);
    }
    void SetListStale(UINT nID, bool bStale) override { stale[nID] = bStale; }
    std::vector<std::string> Take()
    {
        std::vector<std::string> got;
        got.swap(log);
        return got;
    }
};

// The evaluate dialog as the document sees it.
class CFakeEvaluate : public CDebugDialog {
public:
    std::string strExpr;
    std::vector<std::string> shown;
    int nRefills = 0;
    bool GetEvalExpression(std::string& s) const override
    {
        s = strExpr;
        return true;
    }
    void ShowEvalResult(const std::string& s) override { shown.push_back(s); }
    void OnBreakpointsChanged() override { ++nRefills; }
};

class CHintView : public CView {
public:
    void OnUpdate(CView*, long lHint, void*) override { hints.push_back(lHint); }
    std::vector<long> hints;
};

class ScriptDocChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallQuitWatcher();
        Profile::SetFile(m_dir.filePath("profile.ini").toStdString());
        SetAppSettings(&settings);
        doc.SetSite(&site);
        doc.AddView(&view);
        doc.SetFollowUpTarget(&router);
        ASSERT_TRUE(MakeSocketPair(m_fdServer, m_fdClient));
        ASSERT_TRUE(server.Adopt(m_fdServer));
        QObject::connect(&server, &CChannelServer::Released, [this] { ++nReleased; });
    }
    void TearDown() override
    {
        if (m_debugger.joinable())
            m_debugger.join();
        doc.RemoveView(&view);
        SetAppSettings(nullptr);
        Profile::SetFile("");
    }

    // A client in this thread that pumps while it waits; the document is created.
    CFakeClient& Client(const QByteArray& create = kCreate)
    {
        m_client = std::make_unique<CFakeClient>(m_fdClient, true);
        EXPECT_FALSE(m_client->Ask(create).contains("error"));
        return *m_client;
    }
    // The debugger in a thread of its own, blocking like the real one, while this thread runs
    // the document's waits. It creates the document first; this returns once it has.
    void Debugger(std::function<void(CFakeClient&)> script, const QByteArray& create = kCreate)
    {
        m_debugger = std::thread([this, fd = m_fdClient, script = std::move(script), create] {
            {
                CFakeClient c(fd, false);
                c.Ask(create);
                script(c);
            }
            m_bDebuggerDone = true;
        });
        ASSERT_TRUE(PumpUntil([this] { return server.GetTarget() != nullptr; }));
    }
    // Serves the debugger until its script has run and its end of the socket is closed.
    void JoinDebugger()
    {
        EXPECT_TRUE(PumpUntil([this] { return m_bDebuggerDone.load(); }));
        m_debugger.join();
    }
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    QTemporaryDir m_dir;
    CSettings settings;
    CFakeSite site;
    CHintView view;
    CScriptDoc doc;
    CFollowUpRouter router {doc};
    CChannelServer server {[this] { return &doc; }};
    int nReleased = 0;

private:
    int m_fdServer = -1, m_fdClient = -1;
    std::unique_ptr<CFakeClient> m_client;
    std::thread m_debugger;
    std::atomic<bool> m_bDebuggerDone {false};
};
}

TEST_F(ScriptDocChannelTest, QueueingIsRefusedWhileACommandIsPendingAndAcceptedOnceFetched)
{
    CFakeClient& c = Client();
    EXPECT_TRUE(doc.CanQueue());
    EXPECT_TRUE(doc.QueueCommand("s"));
    EXPECT_EQ(site.Take(), (std::vector<std::string> {"clear", "busy"}));
    EXPECT_EQ(c.Read(), (QJsonObject {{"event", "attention"}}));
    EXPECT_FALSE(doc.CanQueue());

    EXPECT_FALSE(doc.QueueCommand("n"));
    EXPECT_EQ(site.Take(), (std::vector<std::string> {"beep", "message 50069"}));
    EXPECT_EQ(doc.GetCommand(), "s");

    EXPECT_EQ(c.Ask(R"({"id":1,"op":"get","member":"Command"})"), Result(1, "s"));
    EXPECT_EQ(c.Ask(R"({"id":2,"op":"put","member":"Command","value":""})"), Result(2, QJsonValue()));
    EXPECT_EQ(site.Take(), std::vector<std::string> {"free"});
    // The step was taken and no stop has come: the script runs, and the next one says so.
    EXPECT_TRUE(doc.QueueCommand("n"));
    EXPECT_EQ(site.Take(), (std::vector<std::string> {"clear", "busy", "message 50098"}));
}

// The run state follows what the debugger takes and reports: a query leaves a stop as it is, an
// execution command makes it Running until the next stop; after the end an execution command
// is refused with a word instead of ending the run, and after the channel is gone every command.
TEST_F(ScriptDocChannelTest, TheRunStateFollowsTheDebugger)
{
    CFakeClient& c = Client();
    int id = 1;
    auto put = [&](const char* member, const QJsonValue& v) {
        const QJsonObject request {{"id", id}, {"op", "put"}, {"member", member}, {"value", v}};
        EXPECT_EQ(c.Ask(QJsonDocument(request).toJson(QJsonDocument::Compact)), Result(id, QJsonValue()));
        ++id;
    };
    auto take = [&](const std::string& strCommand) {
        ASSERT_TRUE(doc.QueueCommand(strCommand)) << strCommand;
        put("Command", "");
    };
    EXPECT_EQ(doc.GetRunState(), RunState::Starting);
    put("CurrentLine", 3);
    EXPECT_EQ(doc.GetRunState(), RunState::Stopped);
    take("e 1");
    EXPECT_EQ(doc.GetRunState(), RunState::Stopped);
    take("n");
    EXPECT_EQ(doc.GetRunState(), RunState::Running);
    put("CurrentLine", 4);
    take("c 9");
    EXPECT_EQ(doc.GetRunState(), RunState::Running);
    put("CurrentLine", -1);
    EXPECT_EQ(doc.GetRunState(), RunState::Ended);
    site.Take();
    for (const char* cmd : {"c", "s", "n", "r", "c 3", "u 3"}) {
        EXPECT_FALSE(doc.QueueCommand(cmd)) << cmd;
        EXPECT_EQ(site.Take(), (std::vector<std::string> {"beep", "message 50099"})) << cmd;
    }
    EXPECT_TRUE(doc.CanQueue());
    EXPECT_FALSE(doc.WasQuitTaken());
    take("q");
    EXPECT_TRUE(doc.WasQuitTaken());
    EXPECT_EQ(site.states, (std::vector<RunState> {RunState::Stopped, RunState::Running,
        RunState::Stopped, RunState::Running, RunState::Ended}));
    c.Close();
    ASSERT_TRUE(PumpUntil([&] { return doc.IsReleased(); }));
    EXPECT_EQ(doc.GetRunState(), RunState::Disconnected);
    site.Take();
    EXPECT_FALSE(doc.QueueCommand("e 1"));
    EXPECT_EQ(site.Take(), (std::vector<std::string> {"beep", "message 50097"}));
}

TEST_F(ScriptDocChannelTest, SendAndWaitLetsAnEarlierCommandGoFirst)
{
    EXPECT_TRUE(doc.QueueCommand("s"));
    std::vector<QJsonObject> polls;
    Debugger([&polls](CFakeClient& c) {
        for (int i = 0; i < 2; ++i) {
            polls.push_back(c.Ask(R"({"id":1,"op":"get","member":"Command","wait":5000})"));
            c.Ask(R"({"id":2,"op":"put","member":"Command","value":""})");
        }
    });
    EXPECT_TRUE(doc.SendAndWait("b? 3"));
    EXPECT_FALSE(doc.IsWaiting());
    // Checked before the debugger's end is served, which would release the document.
    EXPECT_TRUE(doc.CanQueue());
    JoinDebugger();
    EXPECT_EQ(polls, (std::vector<QJsonObject> {Result(1, "s"), Result(1, "b? 3")}));
}

TEST_F(ScriptDocChannelTest, HoverEvaluationIsCachedAndAStaleReplyIsNotTaken)
{
    // A reply to a command nobody waited for (typed by the user) is still there.
    doc.SetReply("old\n");
    Debugger([](CFakeClient& c) {
        for (const char* reply : {"42\n", "\n"}) {
            c.Ask(R"({"id":1,"op":"get","member":"Command","wait":5000})");
            c.Ask(R"({"id":2,"op":"put","member":"Command","value":""})");
            QJsonObject put {{"id", 3}, {"op", "put"}, {"member", "Reply"}, {"value", reply}};
            c.Ask(QJsonDocument(put).toJson(QJsonDocument::Compact));
        }
    });
    std::string text;
    EXPECT_FALSE(doc.LookupTip("$x", text));
    doc.EvaluateTip("$x");
    EXPECT_TRUE(doc.LookupTip("$x", text));
    EXPECT_EQ(text, "$x = 42");
    // A reply of one newline is an empty value, still a result.
    doc.EvaluateTip("$y");
    JoinDebugger();
    EXPECT_TRUE(doc.LookupTip("$y", text));
    EXPECT_EQ(text, "$y = ");
    EXPECT_FALSE(doc.LookupTip("$x", text));
    EXPECT_TRUE(doc.GetReply().empty());

    // New values empty the cache and have the tip evaluated again.
    site.Take();
    doc.SetWatches("");
    EXPECT_FALSE(doc.LookupTip("$y", text));
    EXPECT_EQ(site.Take(), std::vector<std::string> {"tip"});
}

TEST_F(ScriptDocChannelTest, WatchExchangeRecordGoesOutAndComesBack)
{
    CFakeClient& c = Client();
    const QByteArray get = R"({"id":1,"op":"get","member":"Watches"})";
    // Nothing to ask: four empty fields.
    EXPECT_EQ(c.Ask(get), Result(1, "\x1e\x1e\x1e"));

    CFakeEvaluate evaluate;
    evaluate.strExpr = "$h{a}";
    doc.SetActiveDialog(&evaluate);
    site.lists = {{IDC_WATCH_LIST, "$x\t@y"}, {IDC_GLOBAL_LIST, "$0"}};
    EXPECT_EQ(c.Ask(get), Result(1, "$h{a}\x1e$x\t@y\x1e\x1e$0"));

    EXPECT_EQ(c.Ask(R"({"id":2,"op":"put","member":"Watches","value":"7\u001e1\t(1, 2)\u001eauto\u001eprog"})"),
              Result(2, QJsonValue()));
    EXPECT_EQ(evaluate.shown, std::vector<std::string> {"7"});
    EXPECT_EQ(site.values, (std::map<UINT, std::string> {{IDC_WATCH_LIST, "1\t(1, 2)"}, {IDC_GLOBAL_LIST, "prog"}}));

    // Missing fields leave their lists alone; a dialog that moved on shows nothing.
    evaluate.strExpr = "$other";
    site.values.clear();
    c.Ask(R"({"id":3,"op":"put","member":"Watches","value":"8\u001e2"})");
    EXPECT_EQ(evaluate.shown.size(), 1u);
    EXPECT_EQ(site.values, (std::map<UINT, std::string> {{IDC_WATCH_LIST, "2"}}));
    doc.SetActiveDialog(nullptr);
}

TEST_F(ScriptDocChannelTest, ConfirmationsChangeTheBreakpointsAndTheMargin)
{
    CFakeClient& c = Client();
    CFakeEvaluate dialog;
    doc.SetActiveDialog(&dialog);
    c.Ask(R"({"id":1,"op":"call","member":"BreakpointSet","args":[3,"$x > 1"]})");
    c.Ask(R"({"id":2,"op":"call","member":"BreakpointSet","args":[5,"1"]})");
    ASSERT_EQ(settings.GetBreakpointCount(), 2);
    EXPECT_EQ(settings.GetBreakpointLine(0), 2);
    EXPECT_EQ(settings.GetBreakpointCondition(0), "$x > 1");
    c.Ask(R"({"id":3,"op":"call","member":"BreakpointCleared","args":[3]})");
    ASSERT_EQ(settings.GetBreakpointCount(), 1);
    EXPECT_EQ(settings.GetBreakpointLine(0), 4);
    c.Ask(R"({"id":4,"op":"call","member":"AllBreakpointsCleared","args":[]})");
    EXPECT_EQ(settings.GetBreakpointCount(), 0);
    EXPECT_EQ(view.hints, std::vector<long>(4, HINT_MARGIN));
    EXPECT_EQ(dialog.nRefills, 4);
    doc.SetActiveDialog(nullptr);

    c.Ask(R"({"id":5,"op":"put","member":"CurrentLine","value":12})");
    EXPECT_EQ(doc.GetCurrentLine(), 12);
    EXPECT_EQ(view.hints.back(), HINT_CURRENT_LINE);
}

TEST_F(ScriptDocChannelTest, TempFileAndCallStack)
{
    CFakeClient& c = Client();
    const QString name = c.Ask(R"({"id":1,"op":"call","member":"NewTempFile","args":[]})")
                             .value("result").toString();
    ASSERT_FALSE(name.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_TRUE(name.section('/', -1).startsWith("psc"));
    QFile::remove(name);

    // The files nobody took go with the document; a taken one is the taker's.
    std::string strTaken, strLeft;
    {
        CScriptDoc d;
        strTaken = d.NewTempFile();
        strLeft = d.NewTempFile();
        EXPECT_TRUE(d.TakeTempFile(strTaken));
    }
    EXPECT_TRUE(QFile::exists(QString::fromStdString(strTaken)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(strLeft)));
    QFile::remove(QString::fromStdString(strTaken));

    // Without a hook the call is answered and nothing is shown.
    EXPECT_EQ(c.Ask(R"({"id":2,"op":"call","member":"ShowCallStack","args":["a","b","c"]})"),
              Result(2, QJsonValue()));
    std::vector<std::string> got;
    doc.SetBaseDirectory(Path(""));
    doc.SetCallStackHandler([&](const CPath& file, const CPath& base, const std::string& a,
                             const std::string& b, const std::string& l) {
        got = {file.GetString(), base.GetString(), a, b, l};
    });
    c.Ask(R"({"id":3,"op":"call","member":"ShowCallStack","args":["f\u001emain\u001e","x.pl\u001ex.pl\u001e","3\u001e9\u001e"]})");
    EXPECT_EQ(got, (std::vector<std::string> {"", CPath(Path("")).GetString(), "f\x1emain\x1e",
                                              "x.pl\x1ex.pl\x1e", "3\x1e" "9\x1e"}));
}

TEST_F(ScriptDocChannelTest, AWaitInsideAnAutomationCallFailsAtOnceInsteadOfHanging)
{
    CFakeClient& c = Client();
    // The call-stack dialog runs inside the debugger's call; a tip evaluated from there could
    // never be fetched, because the debugger is waiting for that very call.
    bool bSent = true;
    std::string reply = "x";
    doc.SetCallStackHandler([&](const CPath&, const CPath&, const std::string&, const std::string&,
                                const std::string&) {
        bSent = doc.SendAndWait("e $x");
        reply = doc.WaitReply();
    });
    // Were the wait to start, this would end it after 3 s, so that the test fails, not hangs.
    // The timer is the test's own: it must not fire on the document of a later test.
    bool bHung = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        bHung = true;
        doc.OnChannelReleased();
    });
    guard.start(3000);
    EXPECT_EQ(c.Ask(R"({"id":1,"op":"call","member":"ShowCallStack","args":["","",""]})"),
              Result(1, QJsonValue()));
    EXPECT_FALSE(bHung);
    EXPECT_FALSE(bSent);
    EXPECT_EQ(reply, "");
    EXPECT_EQ(doc.GetCommand(), "");
    EXPECT_FALSE(doc.IsWaiting());
}

TEST_F(ScriptDocChannelTest, LoadedScriptReplaysItsBreakpointsOnceThenTurnsReady)
{
    std::ofstream(Path("s.pl")) << "1;\n2;\n3;\n4;\n5;\n";
    // Breakpoints remembered from an earlier run of s.pl; the one past the end is dropped.
    settings.LoadFileState(Path("s.pl"), 9);
    settings.SetBreakpoint(2, "1");
    settings.SetBreakpoint(9, "1");
    settings.SetBreakpoint(5, "$i == 3");
    settings.SaveFileState();
    settings.ClearBreakpoints();
    doc.SetBaseDirectory(Path(""));

    std::vector<std::string> commands;
    std::vector<bool> readyWhenFetched;
    Debugger([&](CFakeClient& c) {
        auto serve = [&] {   // takes commands until none comes for 300 ms
            for (;;) {
                const QJsonObject poll = c.Ask(R"({"id":2,"op":"get","member":"Command","wait":300})");
                const std::string cmd = poll.value("result").toString().toStdString();
                if (cmd.empty())
                    return;
                commands.push_back(cmd);
                c.Ask(R"({"id":3,"op":"put","member":"Command","value":""})");
            }
        };
        c.Ask(R"({"id":1,"op":"put","member":"ScriptName","value":"s.pl"})");
        serve();
        c.Ask(R"({"id":4,"op":"put","member":"ScriptName","value":"gone.pl"})");
        c.Ask(R"({"id":5,"op":"put","member":"ScriptName","value":"s.pl"})");
        serve();
    });
    JoinDebugger();
    // The stop options once; the replay in list order; then the unreadable script asks for its
    // source; the same file read again sends nothing.
    EXPECT_EQ(commands, (std::vector<std::string> {"o die=1 evaldie=0 warn=0", "B *", "b 2 1",
                                                   "b 5 $i == 3", "source"}));
    EXPECT_TRUE(doc.IsReady());
    EXPECT_EQ(settings.GetBreakpointCount(), 0);   // refilled only by the debugger's confirmations
}

TEST_F(ScriptDocChannelTest, ClosingQueuesTheQuitOrAsksWhenTheDebuggerIsBusy)
{
    CFakeClient& c = Client();
    EXPECT_TRUE(doc.SaveModified());   // no debug run yet
    c.Ask(R"({"id":1,"op":"put","member":"ScriptName","value":"gone.pl"})");
    c.Ask(R"({"id":2,"op":"put","member":"Command","value":""})");   // the source request taken
    PumpUntil([&] { return !doc.IsWaiting(); });

    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(doc.GetCommand(), "q");
    // Busy now: No keeps everything, Yes drops the pending command and closes.
    site.Take();
    site.nAnswer = IDNO;
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(doc.GetCommand(), "q");
    site.nAnswer = IDYES;
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(doc.GetCommand(), "");
    EXPECT_EQ(site.Take(), (std::vector<std::string> {"box 50000", "box 50000", "free"}));

    // Once the debugger has released the document the window just closes.
    doc.QueueCommand("s");
    c.Ask(R"({"id":3,"op":"release"})");
    EXPECT_TRUE(PumpUntil([&] { return nReleased > 0; }));
    EXPECT_TRUE(doc.IsReleased());
    EXPECT_FALSE(doc.CanQueue());
    EXPECT_TRUE(doc.SaveModified());
}

TEST_F(ScriptDocChannelTest, ReleaseOrADeadDebuggerEndsTheWaitsAtOnce)
{
    struct Case {
        const char* name;
        bool bRelease;       // release; otherwise the debugger just goes away
        bool bTakeCommand;   // the command is fetched, so the reply is what is waited for
    };
    for (const Case& k : {Case {"release before the fetch", true, false},
                          Case {"gone before the fetch", false, false},
                          Case {"release before the reply", true, true},
                          Case {"gone before the reply", false, true}}) {
        CScriptDoc d;
        CChannelServer srv([&d] { return &d; });
        int fdServer = -1, fdClient = -1;
        ASSERT_TRUE(MakeSocketPair(fdServer, fdClient));
        ASSERT_TRUE(srv.Adopt(fdServer));
        std::atomic<bool> bDone {false};
        std::thread debugger([&, fd = fdClient] {
            {
                CFakeClient c(fd, false);
                c.Ask(kCreate);
                if (k.bTakeCommand) {
                    c.Ask(R"({"id":1,"op":"get","member":"Command","wait":5000})");
                    c.Ask(R"({"id":2,"op":"put","member":"Command","value":""})");
                } else {
                    c.Silent(50);
                }
                if (k.bRelease)
                    c.Ask(R"({"id":3,"op":"release"})");
            }
            bDone = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return srv.GetTarget() != nullptr; }));
        const bool bSent = d.SendAndWait("e $x");
        const std::string reply = bSent ? d.WaitReply() : std::string();
        EXPECT_EQ(bSent, k.bTakeCommand) << k.name;
        EXPECT_EQ(reply, "") << k.name;
        EXPECT_TRUE(d.IsReleased()) << k.name;
        EXPECT_FALSE(d.IsWaiting()) << k.name;
        EXPECT_FALSE(d.SendAndWait("s")) << k.name;   // and no later wait starts
        PumpUntil([&] { return bDone.load(); });
        debugger.join();
    }
}

TEST_F(ScriptDocChannelTest, BadRequestsLeaveTheDocumentAsItWas)
{
    CFakeClient& c = Client();
    c.Ask(R"({"id":1,"op":"call","member":"SetLineCount","args":[2]})");
    c.Ask(R"({"id":2,"op":"call","member":"SetLineText","args":[1,"my $x;"]})");
    c.Ask(R"({"id":3,"op":"put","member":"CurrentLine","value":1})");
    view.hints.clear();
    site.Take();
    for (const QByteArray& line : {QByteArray(R"({"id":4,"op":"call","member":"SetLineCount","args":[-1]})"),
                                   QByteArray(R"({"id":5,"op":"call","member":"SetLineText","args":["1","x"]})"),
                                   QByteArray(R"({"id":6,"op":"put","member":"CurrentLine","value":1e10})"),
                                   QByteArray(R"({"id":7,"op":"put","member":"Command","value":["c"]})"),
                                   QByteArray(R"({"id":8,"op":"call","member":"BreakpointSet","args":[1]})"),
                                   QByteArray(R"({"id":9,"op":"put","member":"Scriptname","value":"\u263a"})")}) {
        EXPECT_TRUE(c.Ask(line).contains("error")) << line.constData();
    }
    EXPECT_EQ(doc.GetLineCount(), 2);
    EXPECT_EQ(doc.GetLine(0), "my $x;");
    EXPECT_EQ(doc.GetCurrentLine(), 1);
    EXPECT_EQ(doc.GetCommand(), "");
    EXPECT_EQ(doc.GetScriptName(), "");
    EXPECT_EQ(settings.GetBreakpointCount(), 0);
    EXPECT_TRUE(view.hints.empty());
    EXPECT_TRUE(site.log.empty());
    EXPECT_EQ(c.Ask(R"({"id":10,"op":"get","member":"CurrentLine"})"), Result(10, 1));
}

// Protocol 2: a stop brings the file, the line, the reason and the values of the request the
// debugger last received. Lists (and the Evaluate dialog) asking for those expressions get
// their values at once; a list asking for others is stale until the watches command, which the
// document queues itself, brings its values. The end evaluates nothing.
TEST_F(ScriptDocChannelTest, AStopAppliesItsReasonAndTheValuesOfTheListsItMatches)
{
    doc.SetFollowUpTarget(nullptr);   // the unreadable file's source request is not the point
    CFakeClient& c = Client(kCreate2);
    CFakeEvaluate evaluate;
    evaluate.strExpr = "$h";
    doc.SetActiveDialog(&evaluate);
    site.lists = {{IDC_WATCH_LIST, "$x\t@y"}, {IDC_GLOBAL_LIST, "$0"}};
    c.Send(R"({"id":1,"op":"stop","file":"gone.pl","line":4,"reason":"warn","message":"careful\n",)"
           R"("exprs":"$h\u001e$x\t@y\u001e\u001e$0","values":"7\u001e1\t[2]\u001e\u001egone.pl"})");
    EXPECT_TRUE(c.Silent(50));   // parked: nothing needs evaluating
    EXPECT_EQ(doc.GetScriptName(), "gone.pl");
    EXPECT_EQ(doc.GetCurrentLine(), 4);
    EXPECT_EQ(doc.GetRunState(), RunState::Stopped);
    EXPECT_EQ(doc.GetLastStop().reason, StopReason::Warn);
    EXPECT_EQ(doc.GetLastStop().strMessage, "careful\n");
    EXPECT_EQ(site.reasons.back(), StopReason::Warn);
    EXPECT_EQ(evaluate.shown, std::vector<std::string> {"7"});
    EXPECT_EQ(site.values, (std::map<UINT, std::string> {{IDC_WATCH_LIST, "1\t[2]"}, {IDC_GLOBAL_LIST, "gone.pl"}}));
    EXPECT_TRUE(site.stale.empty());
    // Applied in full, the stop says the channel is free: the frame's actions follow it then.
    ASSERT_FALSE(site.log.empty());
    EXPECT_EQ(site.log.back(), "free");
    doc.SetActiveDialog(nullptr);
    ASSERT_TRUE(doc.QueueCommand("n"));
    EXPECT_EQ(c.Read(), Result(1, QJsonObject {{"command", "n"}}));
    EXPECT_EQ(doc.GetRunState(), RunState::Running);

    // The global list changed meanwhile; the debugger still knows the old request.
    site.lists[IDC_GLOBAL_LIST] = "$0\t$$";
    site.values.clear();
    EXPECT_EQ(c.Ask(R"({"id":2,"op":"stop","file":"gone.pl","line":5,"reason":"step",)"
                    R"("exprs":"$h\u001e$x\t@y\u001e\u001e$0","values":"7\u001e3\t[4]\u001e\u001egone.pl"})"),
              Result(2, QJsonObject {{"command", "watches"}, {"request", "\x1e$x\t@y\x1e\x1e$0\t$$"}}));
    EXPECT_EQ(site.values, (std::map<UINT, std::string> {{IDC_WATCH_LIST, "3\t[4]"}}));
    EXPECT_EQ(site.stale, (std::map<UINT, bool> {{IDC_GLOBAL_LIST, true}}));
    c.Send(R"({"id":3,"op":"next","values":"\u001e3\t[4]\u001e\u001egone.pl\t42"})");
    EXPECT_TRUE(c.Silent(50));
    EXPECT_EQ(site.values[IDC_GLOBAL_LIST], "gone.pl\t42");
    EXPECT_FALSE(site.stale[IDC_GLOBAL_LIST]);
    ASSERT_TRUE(doc.QueueCommand("c"));
    EXPECT_EQ(c.Read(), Result(3, QJsonObject {{"command", "c"}}));

    // The end: its status and message, and no evaluation.
    site.values.clear();
    c.Send(R"({"id":4,"op":"stop","file":"gone.pl","line":-1,"reason":"end","status":255,"message":"boom\n"})");
    EXPECT_TRUE(c.Silent(50));
    EXPECT_EQ(doc.GetRunState(), RunState::Ended);
    EXPECT_EQ(doc.GetCurrentLine(), -1);
    EXPECT_EQ(doc.GetLastStop().nStatus, 255);
    EXPECT_EQ(doc.GetLastStop().strMessage, "boom\n");
    EXPECT_TRUE(doc.GetCommand().empty());
    EXPECT_TRUE(site.values.empty());
    EXPECT_EQ(site.log.back(), "free");
    EXPECT_EQ(site.states, (std::vector<RunState> {RunState::Stopped, RunState::Running,
        RunState::Stopped, RunState::Running, RunState::Ended}));
}

// Nothing echoed is the empty request: a window that shows no expression sends no watches.
TEST_F(ScriptDocChannelTest, AStopWithoutValuesQueuesTheWatchesOnlyWhenSomethingAsks)
{
    doc.SetFollowUpTarget(nullptr);
    CFakeClient& c = Client(kCreate2);
    site.lists = {{IDC_WATCH_LIST, ""}};
    c.Send(R"({"id":1,"op":"stop","file":"gone.pl","line":1,"reason":"start"})");
    EXPECT_TRUE(c.Silent(50));
    ASSERT_TRUE(doc.QueueCommand("s"));
    EXPECT_EQ(c.Read(), Result(1, QJsonObject {{"command", "s"}}));
    site.lists[IDC_WATCH_LIST] = "$x";
    EXPECT_EQ(c.Ask(R"({"id":2,"op":"stop","file":"gone.pl","line":2,"reason":"step"})"),
              Result(2, QJsonObject {{"command", "watches"}, {"request", "\x1e$x\x1e\x1e"}}));
}

// A stop in a file the window reads leaves the document busy with the file's follow-up (the stop
// options): the watches go out once that is done, through the same parked answers.
TEST_F(ScriptDocChannelTest, AStopInANewFileQueuesTheWatchesOnceTheFileIsReady)
{
    std::ofstream(Path("s.pl")) << "my $x = 1;\n2;\n";
    doc.SetBaseDirectory(Path(""));
    site.lists = {{IDC_WATCH_LIST, "$x"}};
    std::vector<std::string> commands;
    QJsonObject last;
    Debugger([&](CFakeClient& c) {
        last = c.Ask(R"({"id":1,"op":"stop","file":"s.pl","line":1,"reason":"start"})");
        for (int id = 2; id < 10; ++id) {
            const std::string cmd = last.value("result").toObject().value("command").toString().toStdString();
            commands.push_back(cmd);
            if (cmd == DBG_UPDATE_WATCHES || cmd.empty())
                break;
            last = c.Ask(QJsonDocument(QJsonObject {{"id", id}, {"op", "next"}}).toJson(QJsonDocument::Compact));
        }
    }, kCreate2);
    JoinDebugger();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands.front().rfind("o die=1 evaldie=0 warn=0", 0), 0u) << commands.front();
    EXPECT_EQ(commands.back(), DBG_UPDATE_WATCHES);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), DBG_UPDATE_WATCHES), 1);
    EXPECT_EQ(last.value("result").toObject().value("request").toString(), "\x1e$x\x1e\x1e");
}

// A debugger of protocol 2 is told in the stop options whether forked children are followed.
TEST_F(ScriptDocChannelTest, TheStopOptionsTellADebuggerOfProtocol2WhetherChildrenAreFollowed)
{
    std::ofstream(Path("s.pl")) << "my $x = 1;\n2;\n";
    doc.SetBaseDirectory(Path(""));
    settings.SetFollowForks(false);
    std::string strOptions;
    std::atomic<bool> bAnswered {false};
    Debugger([&](CFakeClient& c) {
        const QJsonObject first = c.Ask(R"({"id":1,"op":"stop","file":"s.pl","line":1,"reason":"start"})");
        strOptions = first.value("result").toObject().value("command").toString().toStdString();
        bAnswered = true;
        c.Ask(R"({"id":2,"op":"next"})");
    }, kCreate2);
    ASSERT_TRUE(PumpUntil([&] { return bAnswered.load(); }));
    EXPECT_EQ(strOptions, "o die=1 evaldie=0 warn=0 fork=0");
    ASSERT_TRUE(PumpUntil([&] { return doc.CanQueue(); }));
    ASSERT_TRUE(doc.QueueCommand("c"));
    JoinDebugger();
}

// A forked child's window (create names the parent) carries the child's process id in its title.
TEST_F(ScriptDocChannelTest, AForkedChildsWindowIsTitledWithItsPid)
{
    doc.SetFollowUpTarget(nullptr);   // the unreadable file's source request is not the point
    CFakeClient& c = Client(R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2,)"
                            R"("script":"s.pl","pid":1234,"parent":1200})");
    c.Send(R"({"id":1,"op":"stop","file":"s.pl","line":1,"reason":"start"})");
    EXPECT_TRUE(c.Silent(50));
    EXPECT_EQ(doc.GetTitle(), "s.pl [child 1234]");
}

// Forked names the new child in the message pane.
TEST_F(ScriptDocChannelTest, ForkedNamesTheChildInTheMessagePane)
{
    CFakeClient& c = Client(kCreate2);
    site.Take();
    EXPECT_EQ(c.Ask(R"({"id":1,"op":"call","member":"Forked","args":[4321]})"), Result(1, QJsonValue()));
    EXPECT_EQ(site.Take(), std::vector<std::string> {"message 50180 4321"});
}

// Break is the one command that goes out while the document waits for a reply: it ends an
// evaluation that takes too long, which then replies. Anything else is still refused.
// The reply of a command nobody waits for ("o" below) may arrive after the window has stored its
// next command: it is not taken for that command's reply.
TEST_F(ScriptDocChannelTest, ALateReplyIsNotTakenForTheNextCommandsReply)
{
    Debugger([&](CFakeClient& c) {
        c.Ask(R"({"id":1,"op":"get","member":"Command","wait":5000})");
        c.Ask(R"({"id":2,"op":"put","member":"Command","value":""})");
        // The window stores its next command before this reply of the first arrives.
        while (c.Ask(R"({"id":3,"op":"get","member":"Command"})").value("result").toString().isEmpty())
            QThread::msleep(5);
        c.Ask(R"({"id":4,"op":"put","member":"Reply","value":"ok\n"})");
        c.Ask(R"({"id":5,"op":"put","member":"Command","value":""})");
        c.Ask(R"({"id":6,"op":"put","member":"Reply","value":"2\n"})");
    });
    ASSERT_TRUE(doc.SendAndWait("o die=1 evaldie=0 warn=0"));
    ASSERT_TRUE(doc.SendAndWait("e 1 + 1"));
    EXPECT_EQ(doc.WaitReply(), "2\n");
    JoinDebugger();
}

TEST_F(ScriptDocChannelTest, BreakGoesOutWhileTheDocumentWaitsForAReply)
{
    std::vector<std::string> seen;
    Debugger([&](CFakeClient& c) {
        seen.push_back(c.Ask(R"({"id":1,"op":"get","member":"Command","wait":5000})").value("result").toString().toStdString());
        c.Ask(R"({"id":2,"op":"put","member":"Command","value":""})");
        // Evaluating: the window's Break comes as an attention event.
        seen.push_back(c.Read().value("event").toString().toStdString());
        seen.push_back(c.Ask(R"({"id":3,"op":"get","member":"Command"})").value("result").toString().toStdString());
        c.Ask(R"({"id":4,"op":"put","member":"Command","value":""})");
        c.Ask(R"({"id":5,"op":"put","member":"Reply","value":"interrupted\n"})");
    });
    ASSERT_TRUE(doc.SendAndWait("e 1 while 1"));
    bool bOtherRefused = false, bBreakSent = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (bBreakSent)
            return;
        bOtherRefused = !doc.QueueCommand("n");
        bBreakSent = doc.QueueCommand("break");
    });
    timer.start(10);
    EXPECT_EQ(doc.WaitReply(), "interrupted\n");
    JoinDebugger();
    EXPECT_TRUE(bOtherRefused);
    EXPECT_TRUE(bBreakSent);
    EXPECT_EQ(seen, (std::vector<std::string> {"e 1 while 1", "attention", "break"}));
}
