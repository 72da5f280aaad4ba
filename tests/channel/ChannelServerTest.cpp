// The channel server against a fake debugger and a fake document: every member, every error,
// the long poll, the attention event, the end of the channel, also in the middle of a wait.
#include "channel/AutomationTarget.h"
#include "channel/ChannelCodec.h"
#include "channel/ChannelServer.h"
#include "FakeClient.h"
#include "PumpUntil.h"
#include "TestSupport.h"
#include "platform/MessagePump.h"
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

namespace {
// Records every setter and method call as one text, in order.
class CFakeTarget : public CAutomationTarget {
public:
    // Setters and method calls are logged, getters are not, so an empty log proves that a request
    // changed nothing. Tests clear it before the step they look at.
    std::vector<std::string> log;
    // The watches are one string with the character 0x1E between the entries, here four of them.
    std::string strName, strCommand, strWatches = "w0\x1ew1\x1ew2\x1ew3", strReply;
    std::string strTempFile = "/tmp/psc1234";
    // -1 is the value the tests expect from CurrentLine when nothing has set it.
    int nLine = -1;
    int nReleased = 0;
    std::function<void()> fnOnScriptName;   // runs inside SetScriptName, like a posted follow-up

    // What the user does: a command becomes pending.
    void Queue(const std::string& s)
    {
        // The command is stored before the notice goes out, because a parked request may be
        // answered from inside the notice and needs the command then. The member is written
        // directly, so the log shows no SetCommand for what the user does.
        strCommand = s;
        NotifyCommandPending();
    }

    const std::string& GetScriptName() const override { return strName; }
    void SetScriptName(const std::string& s) override
    {
        // The name is logged and stored before the hook runs, so a follow-up started there already
        // sees it.
        Log("SetScriptName " + s);
        strName = s;
        if (fnOnScriptName)
            fnOnScriptName();
    }
    int GetCurrentLine() const override { return nLine; }
    void SetCurrentLine(int n) override { Log("SetCurrentLine " + std::to_string(n)); nLine = n; }
    const std::string& GetCommand() const override { return strCommand; }
    // Stores the text without NotifyCommandPending. Only Queue gives that notice, which keeps the
    // debugger's own writes apart from the user's commands.
    void SetCommand(const std::string& s) override { Log("SetCommand " + s); strCommand = s; }
    std::string GetWatches() override { return strWatches; }
    void SetWatches(const std::string& s) override { Log("SetWatches " + s); strWatches = s; }
    const std::string& GetReply() const override { return strReply; }
    void SetReply(const std::string& s) override { Log("SetReply " + s); strReply = s; }
    void BreakpointSet(int n, const std::string& c) override
    {
        Log("BreakpointSet " + std::to_string(n) + " " + c);
    }
    void BreakpointCleared(int n) override { Log("BreakpointCleared " + std::to_string(n)); }
    void AllBreakpointsCleared() override { Log("AllBreakpointsCleared"); }
    void SetLineText(int n, const std::string& s) override
    {
        Log("SetLineText " + std::to_string(n) + " " + s);
    }
    void SetLineCount(int n) override { Log("SetLineCount " + std::to_string(n)); }
    void SetBaseDirectory(const std::string& s) override { Log("SetBaseDirectory " + s); }
    void ShowCallStack(const std::string& a, const std::string& b, const std::string& c) override
    {
        Log("ShowCallStack " + a + "|" + b + "|" + c);
    }
    // Hands out a fixed name and creates no file; the call is logged because it counts as an
    // action, although it returns a value.
    std::string NewTempFile() override { Log("NewTempFile"); return strTempFile; }
    void FileBreakpoint(const std::string& f, int n, const std::string& c, const std::string& s) override
    {
        Log("FileBreakpoint " + f + "|" + std::to_string(n) + "|" + c + "|" + s);
    }
    void Forked(int n) override { Log("Forked " + std::to_string(n)); }
    // Counts how often the document is told that the channel ended. The fixture's counter of the
    // same name counts the server's Released signal instead, and the two can differ.
    void OnChannelReleased() override { ++nReleased; }
    // The stop is recorded before the hook runs. The hook may queue a command while the server is
    // still applying the stop, which is the case where no parking is needed.
    void ApplyStop(const CStopRecord& s) override
    {
        Log("ApplyStop " + s.strFile + ":" + std::to_string(s.nLine));
        stops.push_back(s);
        if (fnOnStop)
            fnOnStop();
    }
    std::vector<CStartBreakpoint> GetStartBreakpoints() const override { return startBreakpoints; }

    std::vector<CStopRecord> stops;                 // every stop applied, in order
    std::function<void()> fnOnStop;                 // runs inside ApplyStop (the document may queue)
    std::vector<CStartBreakpoint> startBreakpoints;

private:
    void Log(const std::string& s) { log.push_back(s); }
};

// A create of protocol version 1, answered with a null result. Tests of version 2 send their own
// line, since the version decides which requests are allowed afterwards.
const QByteArray kCreate = R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":1})";

QJsonObject Result(qint64 id, const QJsonValue& v)
{
    return QJsonObject{{"id", id}, {"result", v}};
}
QJsonObject Attention()
{
    return QJsonObject{{"event", "attention"}};
}
// Gives the empty string for an answer without an error, because missing JSON values read as
// empty. Comparing with an expected code therefore fails on a successful answer too.
QString Code(const QJsonObject& answer)
{
    return answer.value("error").toObject().value("code").toString();
}

// Runs a real server on one end of a socket pair and a fake debugger on the other, with a
// recording document behind the server. A test sends lines as the debugger, queues commands as the
// user, and then checks the answers, the document's log and the release counters. Tests that work
// on the server's own thread construct their CFakeClient with true, those with a debugger thread
// of their own with false.
class ChannelServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallQuitWatcher();
        int fdServer = -1, fdClient = -1;
        ASSERT_TRUE(MakeSocketPair(fdServer, fdClient));
        QString error;
        ASSERT_TRUE(server.Adopt(fdServer, &error)) << error.toStdString();
        client = std::make_unique<CFakeClient>(fdClient, true);
        QObject::connect(&server, &CChannelServer::Released, [this] { ++nReleased; });
    }
    // A failed ASSERT in a helper leaves the helper but not the test, so a refused create shows up
    // as further failures in the test that called it.
    void Create() { ASSERT_EQ(client->Ask(kCreate), Result(0, QJsonValue())); }

    // The order of these members matters when they are destroyed, which happens from the last to
    // the first: the client goes before the server, and the server before the document it refers
    // to.
    CFakeTarget target;
    // The server gets its document through this function. GetTarget() stays null until a create
    // has been accepted.
    CChannelServer server {[this] { return &target; }};
    std::unique_ptr<CFakeClient> client;
    int nReleased = 0;
};
}

TEST_F(ChannelServerTest, EveryMemberByNameWithoutCaseOrByDispatchId)
{
    Create();
    struct Step {
        QByteArray request;
        QByteArray answer;    // the exact line
        const char* logged;   // what the document was asked to do; "" for nothing
    };
    const Step steps[] = {
        {R"({"id":1,"op":"put","member":"ScriptName","value":"a.pl"})", R"({"id":1,"result":null})", "SetScriptName a.pl"},
        {R"({"id":2,"op":"get","member":"scriptname"})", R"({"id":2,"result":"a.pl"})", ""},
        {R"({"id":3,"op":"get","member":1})", R"({"id":3,"result":"a.pl"})", ""},
        {R"({"id":4,"op":"put","member":"CURRENTLINE","value":7})", R"({"id":4,"result":null})", "SetCurrentLine 7"},
        {R"({"id":5,"op":"get","member":2})", R"({"id":5,"result":7})", ""},
        {R"({"id":6,"op":"put","member":2,"value":-1})", R"({"id":6,"result":null})", "SetCurrentLine -1"},
        {R"({"id":7,"op":"put","member":"Command","value":"s"})", R"({"id":7,"result":null})", "SetCommand s"},
        {R"({"id":8,"op":"get","member":3})", R"({"id":8,"result":"s"})", ""},
        {R"({"id":9,"op":"get","member":"Watches"})", R"({"id":9,"result":"w0\u001ew1\u001ew2\u001ew3"})", ""},
        {R"({"id":10,"op":"put","member":4,"value":"v0\u001ev1"})", R"({"id":10,"result":null})", "SetWatches v0\x1ev1"},
        {R"({"id":11,"op":"put","member":"reply","value":"1\n"})", R"({"id":11,"result":null})", "SetReply 1\n"},
        {R"({"id":12,"op":"get","member":5})", R"({"id":12,"result":"1\n"})", ""},
        {R"({"id":13,"op":"call","member":"BreakpointSet","args":[3,"$x > 1"]})", R"({"id":13,"result":null})", "BreakpointSet 3 $x > 1"},
        {R"({"id":14,"op":"call","member":7,"args":[3]})", R"({"id":14,"result":null})", "BreakpointCleared 3"},
        {R"({"id":15,"op":"call","member":"allbreakpointscleared","args":[]})", R"({"id":15,"result":null})", "AllBreakpointsCleared"},
        {R"({"id":16,"op":"call","member":9,"args":[2,"my $x;"]})", R"({"id":16,"result":null})", "SetLineText 2 my $x;"},
        {R"({"id":17,"op":"call","member":"SetLineCount","args":[32767]})", R"({"id":17,"result":null})", "SetLineCount 32767"},
        {R"({"id":18,"op":"call","member":10,"args":[0]})", R"({"id":18,"result":null})", "SetLineCount 0"},
        {R"({"id":19,"op":"call","member":"SetBaseDirectory","args":["/home/u"]})", R"({"id":19,"result":null})", "SetBaseDirectory /home/u"},
        {R"({"id":20,"op":"call","member":11,"args":[null]})", R"({"id":20,"result":null})", "SetBaseDirectory "},
        {R"({"id":21,"op":"call","member":"ShowCallStack","args":["a","b","c"]})", R"({"id":21,"result":null})", "ShowCallStack a|b|c"},
        {R"({"id":22,"op":"call","member":13,"args":[]})", R"({"id":22,"result":"/tmp/psc1234"})", "NewTempFile"},
        {R"({"id":27,"op":"call","member":14,"args":["/lib/A.pm",12,"1","refused line 12 has no statement"]})", R"({"id":27,"result":null})", "FileBreakpoint /lib/A.pm|12|1|refused line 12 has no statement"},
        {R"({"id":28,"op":"call","member":"FileBreakpoint","args":["(eval 3)[x.pl:1]",-1,null,"cleared"]})", R"({"id":28,"result":null})", "FileBreakpoint (eval 3)[x.pl:1]|-1||cleared"},
        {R"({"id":29,"op":"call","member":15,"args":[4321]})", R"({"id":29,"result":null})", "Forked 4321"},
        {R"({"id":30,"op":"call","member":"forked","args":[1]})", R"({"id":30,"result":null})", "Forked 1"},
        {R"({"id":23,"op":"put","member":"CurrentLine","value":2147483647})", R"({"id":23,"result":null})", "SetCurrentLine 2147483647"},
        {R"({"id":24,"op":"call","member":"SetLineText","args":[-2147483648,""]})", R"({"id":24,"result":null})", "SetLineText -2147483648 "},
        {R"({"id":25,"op":"put","member":"Reply","value":"caf\u00e9"})", R"({"id":25,"result":null})", "SetReply caf\xE9"},
        {R"({"id":26,"op":"get","member":"Reply"})", "{\"id\":26,\"result\":\"caf\xC3\xA9\"}", ""},
        {R"({"id":-7,"op":"get","member":"CurrentLine"})", R"({"id":-7,"result":2147483647})", ""},
    };
    for (const Step& s : steps) {
        target.log.clear();
        // Send and ReadLine are used instead of Ask so that the answer is compared byte for byte,
        // with its key order and escapes, and not as a parsed object.
        client->Send(s.request);
        EXPECT_EQ(client->ReadLine().value_or("(nothing)"), s.answer) << s.request.constData();
        // An empty text in the table stands for an empty log, not for one empty entry.
        const std::vector<std::string> logged =
            *s.logged ? std::vector<std::string> {s.logged} : std::vector<std::string> {};
        EXPECT_EQ(target.log, logged) << s.request.constData();
    }
}

TEST_F(ChannelServerTest, BadRequestsAreAnsweredAndChangeNothing)
{
    Create();
    struct Case {
        const char* name;
        QByteArray line;
        const char* code;
        QJsonValue id;   // null when it could not be read
    };
    // A default QJsonValue is null, and that is the ID an error carries when the request's own ID
    // could not be read.
    const QJsonValue none;
    // BadRequest covers the form of the line, UnknownMember also a member used in the wrong way,
    // such as a get of a method. The name "1" is not dispatch ID 1, because a string is looked up
    // as a name. Limits are tested one step outside: a count of 32768 or -1, and a wait of 60001
    // or -1.
    const Case cases[] = {
        {"not JSON", "{\"id\":1,", "BadRequest", none},
        {"empty line", "", "BadRequest", none},
        {"not an object", "[1,2]", "BadRequest", none},
        {"no id", R"({"op":"get","member":"Reply"})", "BadRequest", none},
        {"id a string", R"({"id":"1","op":"get","member":"Reply"})", "BadRequest", none},
        {"id a fraction", R"({"id":1.5,"op":"get","member":"Reply"})", "BadRequest", none},
        {"no op", R"({"id":1,"member":"Reply"})", "BadRequest", 1},
        {"unknown op", R"({"id":2,"op":"frob","member":"Reply"})", "BadRequest", 2},
        {"unknown field", R"({"id":3,"op":"get","member":"Reply","x":1})", "BadRequest", 3},
        {"put without value", R"({"id":4,"op":"put","member":"Reply"})", "BadRequest", 4},
        {"call without args", R"({"id":5,"op":"call","member":"NewTempFile"})", "BadRequest", 5},
        {"args not an array", R"({"id":6,"op":"call","member":"SetLineCount","args":3})", "BadRequest", 6},
        {"member a boolean", R"({"id":7,"op":"get","member":true})", "BadRequest", 7},
        {"wait on another member", R"({"id":8,"op":"get","member":"Reply","wait":10})", "BadRequest", 8},
        {"wait on a put", R"({"id":9,"op":"put","member":"Command","value":"s","wait":10})", "BadRequest", 9},
        {"second create", kCreate, "BadRequest", 0},
        {"unknown name", R"({"id":10,"op":"get","member":"Nope"})", "UnknownMember", 10},
        {"dispatch ID 0", R"({"id":11,"op":"get","member":0})", "UnknownMember", 11},
        {"dispatch ID 99", R"({"id":12,"op":"call","member":99,"args":[]})", "UnknownMember", 12},
        {"file breakpoint with three", R"({"id":12,"op":"call","member":14,"args":["a",1,"1"]})", "BadArgCount", 12},
        {"forked with a name", R"({"id":12,"op":"call","member":"Forked","args":["12"]})", "TypeMismatch", 12},
        {"dispatch ID 16", R"({"id":12,"op":"call","member":16,"args":[]})", "UnknownMember", 12},
        {"name as digits", R"({"id":13,"op":"get","member":"1"})", "UnknownMember", 13},
        {"get of a method", R"({"id":14,"op":"get","member":"NewTempFile"})", "UnknownMember", 14},
        {"put of a method", R"({"id":15,"op":"put","member":"SetLineCount","value":3})", "UnknownMember", 15},
        {"call of a property", R"({"id":16,"op":"call","member":"ScriptName","args":["x"]})", "UnknownMember", 16},
        {"too few args", R"({"id":17,"op":"call","member":"SetLineText","args":[1]})", "BadArgCount", 17},
        {"too many args", R"({"id":18,"op":"call","member":"AllBreakpointsCleared","args":[1]})", "BadArgCount", 18},
        {"call stack with two", R"({"id":19,"op":"call","member":12,"args":["a","b"]})", "BadArgCount", 19},
        {"line as a string", R"({"id":20,"op":"put","member":"CurrentLine","value":"3"})", "TypeMismatch", 20},
        {"line a fraction", R"({"id":21,"op":"put","member":"CurrentLine","value":2.5})", "TypeMismatch", 21},
        {"line null", R"({"id":22,"op":"put","member":"CurrentLine","value":null})", "TypeMismatch", 22},
        {"name a number", R"({"id":23,"op":"put","member":"ScriptName","value":5})", "TypeMismatch", 23},
        {"name beyond bytes", R"({"id":24,"op":"put","member":"ScriptName","value":"\u0100"})", "TypeMismatch", 24},
        {"text an array", R"({"id":25,"op":"call","member":"SetLineText","args":[1,["x"]]})", "TypeMismatch", 25},
        {"condition a boolean", R"({"id":26,"op":"call","member":"BreakpointSet","args":[1,true]})", "TypeMismatch", 26},
        {"wait a string", R"({"id":27,"op":"get","member":"Command","wait":"10"})", "TypeMismatch", 27},
        {"line above 32 bits", R"({"id":28,"op":"put","member":"CurrentLine","value":2147483648})", "Overflow", 28},
        {"line below 32 bits", R"({"id":29,"op":"call","member":"BreakpointCleared","args":[-2147483649]})", "Overflow", 29},
        {"text line far out", R"({"id":30,"op":"call","member":"SetLineText","args":[4294967296,"x"]})", "Overflow", 30},
        {"count above 16 bits", R"({"id":31,"op":"call","member":"SetLineCount","args":[32768]})", "Overflow", 31},
        {"negative count", R"({"id":32,"op":"call","member":"SetLineCount","args":[-1]})", "Overflow", 32},
        {"negative wait", R"({"id":33,"op":"get","member":"Command","wait":-1})", "Overflow", 33},
        {"wait over a minute", R"({"id":34,"op":"get","member":"Command","wait":60001})", "Overflow", 34},
    };
    // A known reply to read back after every bad line. If an error had put the server out of step
    // with the line stream, this get would receive the wrong answer.
    target.strReply = "kept";
    for (const Case& c : cases) {
        target.log.clear();
        const QJsonObject answer = client->Ask(c.line);
        EXPECT_EQ(Code(answer), QLatin1String(c.code)) << c.name;
        EXPECT_EQ(answer.value("id"), c.id) << c.name;
        EXPECT_FALSE(answer.value("error").toObject().value("message").toString().isEmpty()) << c.name;
        // The bad request must not have reached the document, not even with those of its arguments
        // that were good.
        EXPECT_TRUE(target.log.empty()) << c.name;
        // The channel stays open and the document as it was.
        EXPECT_EQ(client->Ask(R"({"id":99,"op":"get","member":"Reply"})"), Result(99, "kept")) << c.name;
    }
    // None of these errors ends the channel; the same connection has served the whole table.
    EXPECT_EQ(nReleased, 0);
}

TEST_F(ChannelServerTest, RequestsBeforeCreateAreNotReady)
{
    // Even release is refused here, though later in a session it ends the channel: before a create
    // there is nothing to release.
    for (const QByteArray& line : {QByteArray(R"({"id":1,"op":"get","member":"Reply"})"),
                                   QByteArray(R"({"id":2,"op":"put","member":"CurrentLine","value":3})"),
                                   QByteArray(R"({"id":3,"op":"call","member":"NewTempFile","args":[]})"),
                                   QByteArray(R"({"id":4,"op":"release"})")})
        EXPECT_EQ(Code(client->Ask(line)), "NotReady") << line.constData();
    EXPECT_TRUE(target.log.empty());
    EXPECT_EQ(Code(client->Ask(R"({"id":0,"op":"create","class":"Other.Thing","protocol":1})")), "BadRequest");
    EXPECT_EQ(Code(client->Ask(R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":3})")), "BadRequest");
    EXPECT_EQ(Code(client->Ask(R"({"id":0,"op":"create","class":"Perlscope.Document"})")), "BadRequest");
    // The refused creates must not have asked for the document, and the same connection can still
    // make a good one.
    EXPECT_EQ(server.GetTarget(), nullptr);
    Create();
    EXPECT_EQ(server.GetTarget(), &target);
}

// Protocol 2: create announces the version and the process; the answer carries the window's
// breakpoints. A bad announcement leaves the channel open for another try.
TEST_F(ChannelServerTest, CreateNegotiatesVersionOneOrTwo)
{
    struct Case {
        const char* name;
        QByteArray line;
        const char* code;
    };
    // Process, parent and script belong to version 2, so with version 1 they are BadRequest. The
    // process number has to be at least 1, and the parent case lies one above the largest 32-bit
    // value, 2147483647.
    const Case refused[] = {
        {"version 3", R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":3})", "BadRequest"},
        {"version 0", R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":0})", "BadRequest"},
        {"pid with version 1", R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":1,"pid":4})", "BadRequest"},
        {"script with version 1", R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":1,"script":"a.pl"})", "BadRequest"},
        {"unknown field", R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2,"x":1})", "BadRequest"},
        {"pid a string", R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2,"pid":"4"})", "TypeMismatch"},
        {"pid 0", R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2,"pid":0})", "Overflow"},
        {"parent above 32 bits", R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2,"parent":2147483648})", "Overflow"},
        {"script beyond bytes", R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2,"script":"\u0100"})", "TypeMismatch"},
    };
    for (const Case& c : refused)
        EXPECT_EQ(Code(client->Ask(c.line)), QLatin1String(c.code)) << c.name;
    // The message has to name the versions that are supported, so that a debugger of another
    // version can tell its user what is wrong.
    EXPECT_TRUE(client->Ask(refused[0].line).value("error").toObject().value("message").toString()
                    .contains("1 and 2"));
    EXPECT_EQ(server.GetTarget(), nullptr);

    // The second path holds the single byte E9, which has to reach the debugger as U+00E9, written
    // C3 A9 in UTF-8.
    target.startBreakpoints = {{"/home/u/lib/A.pm", 12, "$i > 3"}, {"/home/u/caf\xE9.pl", 1, "1"}};
    client->Send(R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2,"script":"x.pl","pid":4242,"parent":17})");
    // Compared as an exact line: the breakpoints keep the order the document gave them in, while
    // the keys inside each object are sorted.
    EXPECT_EQ(client->ReadLine().value_or("(nothing)"),
              "{\"id\":0,\"result\":{\"breakpoints\":[{\"condition\":\"$i > 3\",\"file\":\"/home/u/lib/A.pm\",\"line\":12},"
              "{\"condition\":\"1\",\"file\":\"/home/u/caf\xC3\xA9.pl\",\"line\":1}],\"protocol\":2}}");
    // What create announced is kept in the document's session, where the rest of the program can
    // read it.
    EXPECT_EQ(target.GetSession().nProtocol, 2);
    EXPECT_EQ(target.GetSession().strScript, "x.pl");
    EXPECT_EQ(target.GetSession().nPid, 4242);
    EXPECT_EQ(target.GetSession().nParent, 17);
}

TEST_F(ChannelServerTest, VersionOneKnowsNoStopAndNoNext)
{
    // Before a create the answer is NotReady, because no version has been agreed on yet. The same
    // request after a version 1 create is BadRequest.
    EXPECT_EQ(Code(client->Ask(R"({"id":1,"op":"stop","file":"a.pl","line":2,"reason":"step"})")), "NotReady");
    Create();
    EXPECT_EQ(target.GetSession().nProtocol, 1);
    EXPECT_EQ(Code(client->Ask(R"({"id":2,"op":"stop","file":"a.pl","line":2,"reason":"step"})")), "BadRequest");
    EXPECT_EQ(Code(client->Ask(R"({"id":3,"op":"next"})")), "BadRequest");
    // Both the list of stops and the log are checked, so neither the stop itself nor a part of it
    // got through.
    EXPECT_TRUE(target.stops.empty());
    EXPECT_TRUE(target.log.empty());
}

// A stop is applied, then parked like a long poll (without a time limit) until a command is
// pending; the answer carries the command, which counts as taken, and for watches the request.
TEST_F(ChannelServerTest, StopAndNextAreParkedUntilACommandAndAnsweredWithIt)
{
    // No start breakpoints are set on the document, so the list is an empty array and not left
    // out.
    ASSERT_EQ(client->Ask(R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2})"),
              Result(0, QJsonObject{{"protocol", 2}, {"breakpoints", QJsonArray()}}));
    // The three raw strings join into one request line. The expressions and values match by
    // position between the 0x1E characters: $x is the second entry of one and 1 the second entry
    // of the other.
    client->Send(R"({"id":1,"op":"stop","file":"a.pl","line":7,"reason":"breakpoint","condition":"$i > 3",)"
                 R"("exprs":"\u001e$x\u001e\u001e","values":"\u001e1\u001e\u001e",)"
                 R"("returned":"main::add\u001fscalar\u001f6\u001e"})");
    // Nothing is sent back while the stop is parked, yet it has already been applied, as the next
    // check shows.
    EXPECT_TRUE(client->Silent(50));
    ASSERT_EQ(target.stops.size(), 1u);
    // The reference points into the vector and is good until the next stop is appended, so it must
    // not be used further down.
    const CStopRecord& stop = target.stops[0];
    EXPECT_EQ(stop.strFile, "a.pl");
    EXPECT_EQ(stop.nLine, 7);
    EXPECT_EQ(stop.reason, StopReason::Breakpoint);
    EXPECT_EQ(stop.strCondition, "$i > 3");
    // The request has no field for this, so true is the value a stop gets when nothing is said.
    EXPECT_TRUE(stop.bEcho);
    EXPECT_EQ(stop.strExprs, "\x1e$x\x1e\x1e");
    // The literal is split because a hex escape takes in every hex digit that follows: "\x1e1"
    // would be one character, not 0x1E and the digit 1.
    EXPECT_EQ(stop.strValues, "\x1e" "1\x1e\x1e");
    EXPECT_EQ(stop.strReturned, "main::add\x1fscalar\x1f" "6\x1e");
    target.log.clear();
    target.Queue("n");
    EXPECT_EQ(client->Read(), Result(1, QJsonObject{{"command", "n"}}));
    // The server itself empties the command when it hands it over, which shows as a SetCommand
    // with no text. Queue is not logged, so this is the single entry.
    EXPECT_EQ(target.log, std::vector<std::string> {"SetCommand "});   // taken: no put of Command
    EXPECT_TRUE(client->Silent(50));   // and no attention event

    // A command already pending, or one the document queues while it applies the stop: at once.
    target.strCommand = "s";
    // The command was set directly, without a notice, so the server has to look for a pending one
    // before it parks the stop.
    EXPECT_EQ(client->Ask(R"({"id":2,"op":"stop","file":"a.pl","line":8,"reason":"step"})"),
              Result(2, QJsonObject{{"command", "s"}}));
    // The hook queues from inside ApplyStop, before the stop is parked. The notice comes too early
    // to answer anything, and the command must still not be lost.
    target.fnOnStop = [this] { target.Queue("watches"); };
    // "watches" is the one command here whose answer has a second field, the request, taken from
    // the document's watches at that moment.
    EXPECT_EQ(client->Ask(R"({"id":3,"op":"stop","file":"b.pl","line":1,"reason":"die","message":"boom\n at b.pl line 1.\n"})"),
              Result(3, QJsonObject{{"command", "watches"}, {"request", "w0\x1ew1\x1ew2\x1ew3"}}));
    EXPECT_EQ(target.stops.back().reason, StopReason::Die);
    EXPECT_EQ(target.stops.back().strMessage, "boom\n at b.pl line 1.\n");
    // The command counts as taken also when the stop was answered without ever being parked.
    EXPECT_TRUE(target.strCommand.empty());

    // next hands over a reply and values, then waits the same way.
    target.log.clear();
    client->Send(R"({"id":4,"op":"next","reply":"42\n","values":"v0\u001ev1"})");
    EXPECT_TRUE(client->Silent(50));
    // Both are handed to the document before the request is parked, the reply first. They need no
    // command to be pending.
    EXPECT_EQ(target.log, (std::vector<std::string> {"SetReply 42\n", "SetWatches v0\x1ev1"}));
    target.Queue("watches");
    // The request now shows v0 and v1, since the values of this same next have replaced the four
    // original watches.
    EXPECT_EQ(client->Read(), Result(4, QJsonObject{{"command", "watches"}, {"request", "v0\x1ev1"}}));
    // Reply and values are optional: a next without them changes nothing and just waits.
    client->Send(R"({"id":5,"op":"next"})");
    EXPECT_TRUE(client->Silent(30));
    target.Queue("c");
    EXPECT_EQ(client->Read(), Result(5, QJsonObject{{"command", "c"}}));

    // The end, with its exit status; a request while it is parked answers it first (empty).
    target.fnOnStop = nullptr;
    // The hook was removed above because it would queue "watches" and the stop would be answered
    // instead of parked. 255 is the largest exit status accepted; 256 is refused.
    client->Send(R"({"id":6,"op":"stop","file":"b.pl","line":-1,"reason":"end","status":255,"message":"boom\n"})");
    // Sent without reading an answer first, so that it arrives while the stop is still parked.
    client->Send(R"({"id":7,"op":"get","member":"CurrentLine"})");
    // The empty command tells the debugger that its wait was cut short. The parked request is
    // answered first, which keeps the answers in the order of the requests.
    EXPECT_EQ(client->Read(), Result(6, QJsonObject{{"command", ""}}));
    EXPECT_EQ(client->Read(), Result(7, -1));
    EXPECT_EQ(target.stops.back().reason, StopReason::End);
    EXPECT_EQ(target.stops.back().nStatus, 255);
    EXPECT_EQ(nReleased, 0);
}

TEST_F(ChannelServerTest, BadStopsAndNextsAreAnsweredAndApplyNothing)
{
    ASSERT_FALSE(client->Ask(R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2})").contains("error"));
    struct Case {
        const char* name;
        QByteArray line;
        const char* code;
    };
    // Expressions and values have to come together, since each is matched to the other by
    // position; either alone is refused even when it is empty.
    const Case cases[] = {
        {"no reason", R"({"id":1,"op":"stop","file":"a.pl","line":2})", "BadRequest"},
        {"unknown reason", R"({"id":2,"op":"stop","file":"a.pl","line":2,"reason":"nap"})", "BadRequest"},
        {"unknown field", R"({"id":3,"op":"stop","file":"a.pl","line":2,"reason":"step","x":1})", "BadRequest"},
        {"exprs without values", R"({"id":4,"op":"stop","file":"a.pl","line":2,"reason":"step","exprs":""})", "BadRequest"},
        {"values without exprs", R"({"id":5,"op":"stop","file":"a.pl","line":2,"reason":"step","values":""})", "BadRequest"},
        {"line a string", R"({"id":6,"op":"stop","file":"a.pl","line":"2","reason":"step"})", "TypeMismatch"},
        {"file a number", R"({"id":7,"op":"stop","file":1,"line":2,"reason":"step"})", "TypeMismatch"},
        {"message beyond bytes", R"({"id":8,"op":"stop","file":"a.pl","line":2,"reason":"die","message":"\u263a"})", "TypeMismatch"},
        {"status 256", R"({"id":9,"op":"stop","file":"a.pl","line":-1,"reason":"end","status":256})", "Overflow"},
        {"line above 32 bits", R"({"id":10,"op":"stop","file":"a.pl","line":2147483648,"reason":"step"})", "Overflow"},
        {"next with a field of stop", R"({"id":11,"op":"next","file":"a.pl"})", "BadRequest"},
        {"next reply a number", R"({"id":12,"op":"next","reply":5})", "TypeMismatch"},
        {"returned a number", R"({"id":13,"op":"stop","file":"a.pl","line":2,"reason":"step","returned":1})", "TypeMismatch"},
    };
    target.log.clear();
    for (const Case& c : cases) {
        const QJsonObject answer = client->Ask(c.line);
        EXPECT_EQ(Code(answer), QLatin1String(c.code)) << c.name;
        EXPECT_FALSE(answer.value("error").toObject().value("message").toString().isEmpty()) << c.name;
    }
    // A stop is checked as a whole before it is applied. In the cases with a bad message or status
    // the file and line were good, and still nothing reached the document.
    EXPECT_TRUE(target.stops.empty());
    EXPECT_TRUE(target.log.empty());
}

TEST_F(ChannelServerTest, EndOfStreamEndsAParkedStopUnanswered)
{
    ASSERT_FALSE(client->Ask(R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2})").contains("error"));
    client->Send(R"({"id":1,"op":"stop","file":"a.pl","line":2,"reason":"start"})");
    EXPECT_TRUE(client->Silent(30));
    client->Close();
    // The release is noticed when messages are pumped, so the test has to pump until the signal
    // has come.
    EXPECT_TRUE(PumpUntil([&] { return nReleased > 0; }));
    target.log.clear();
    target.Queue("s");   // nothing is written or taken
    PumpMessages();
    // Handing the command over would have emptied it. That it is still there shows the parked stop
    // went away with the connection.
    EXPECT_EQ(target.strCommand, "s");
    EXPECT_EQ(target.nReleased, 1);
}

TEST_F(ChannelServerTest, LongPollAnswersWhenACommandIsQueuedOrTheTimeIsUp)
{
    Create();
    // Queued while the poll is parked: answered at once with the command, no attention event.
    client->Send(R"({"id":1,"op":"get","member":"Command","wait":20000})");
    // The poll has to be parked before the command is queued, or the test would take the path of a
    // command that is already pending.
    EXPECT_TRUE(client->Silent(50));
    target.Queue("n");
    EXPECT_EQ(client->Read(), Result(1, "n"));
    // In version 1 the debugger marks a command as taken by writing Command empty. The silence
    // that follows shows that this write raises no attention event.
    EXPECT_EQ(client->Ask(R"({"id":2,"op":"put","member":"Command","value":""})"), Result(2, QJsonValue()));
    EXPECT_TRUE(client->Silent(50));

    // A command already pending, and a wait of 0: no parking.
    target.strCommand = "s";
    // The long wait makes the point: with a command pending the answer comes at once and the 20
    // seconds are not used.
    EXPECT_EQ(client->Ask(R"({"id":3,"op":"get","member":"command","wait":20000})"), Result(3, "s"));
    target.strCommand.clear();
    // With a wait of 0 the poll is a plain get, and the empty string comes back straight away.
    EXPECT_EQ(client->Ask(R"({"id":4,"op":"get","member":3,"wait":0})"), Result(4, ""));

    // The time is up: the empty string.
    EXPECT_EQ(client->Ask(R"({"id":5,"op":"get","member":"Command","wait":30})"), Result(5, ""));

    // Another request while a poll is parked: the poll is answered first, then the request.
    client->Send(R"({"id":6,"op":"get","member":"Command","wait":20000})");
    // Sent while the poll is parked. A debugger that asks something else has stopped waiting, so
    // the poll must not hold up the later request.
    client->Send(R"({"id":7,"op":"get","member":"CurrentLine"})");
    EXPECT_EQ(client->Read(), Result(6, ""));
    EXPECT_EQ(client->Read(), Result(7, -1));
    // The poll has had its one answer and must not answer again.
    EXPECT_TRUE(client->Silent(50));
}

TEST_F(ChannelServerTest, AttentionWhenACommandIsQueuedWithNoPollParked)
{
    Create();
    target.Queue("break");
    // The event says merely that something is pending; the debugger fetches the command with a get
    // of its own.
    EXPECT_EQ(client->Read(), Attention());
    EXPECT_TRUE(client->Silent(50));
    EXPECT_EQ(client->Ask(R"({"id":1,"op":"get","member":"Command"})"), Result(1, "break"));
    EXPECT_EQ(client->Ask(R"({"id":2,"op":"put","member":"Command","value":""})"), Result(2, QJsonValue()));
    // The first command has been taken by now, so a new one brings a new event.
    target.Queue("b 4 1");
    EXPECT_EQ(client->Read(), Attention());
    // The debugger's own write of Command brings no attention: it is not running freely.
    client->Send(R"({"id":3,"op":"put","member":"Command","value":"c"})");
    // Read directly so that an attention event sent before the result would be seen here, and one
    // sent after it in the check that follows.
    EXPECT_EQ(client->Read(), Result(3, QJsonValue()));
    EXPECT_TRUE(client->Silent(50));
}

TEST_F(ChannelServerTest, ReleaseAnswersThenEndsTheChannelOnce)
{
    Create();
    // The answer has to be written before the socket closes, otherwise a debugger could not tell a
    // clean release from a lost connection.
    EXPECT_EQ(client->Ask(R"({"id":9,"op":"release"})"), Result(9, QJsonValue()));
    EXPECT_TRUE(client->AtEnd());
    EXPECT_TRUE(PumpUntil([&] { return nReleased > 0; }));
    EXPECT_TRUE(server.IsEnded());
    target.Queue("s");   // the channel is gone: nothing is written, nothing breaks
    PumpMessages();
    // A command queued after the end must not release the channel a second time; the signal and
    // the call to the document both stay at one.
    EXPECT_EQ(nReleased, 1);
    EXPECT_EQ(target.nReleased, 1);
}

TEST_F(ChannelServerTest, EndOfStreamIsReleaseAfterTheCompleteLines)
{
    Create();
    client->Send(R"({"id":1,"op":"put","member":"CurrentLine","value":5})");
    // No line end follows and the JSON breaks off inside a key, as when the debugger dies while
    // writing.
    client->SendRaw(R"({"id":2,"op":"put","member":"CurrentLine","va)");   // cut off
    client->Close();
    EXPECT_TRUE(PumpUntil([&] { return nReleased > 0; }));
    // The complete line is served although the connection closed right behind it; the rest of a
    // line is dropped, not executed.
    EXPECT_EQ(target.log, std::vector<std::string> {"SetCurrentLine 5"});
    EXPECT_EQ(target.nReleased, 1);
}

TEST_F(ChannelServerTest, EndOfStreamEndsAParkedPoll)
{
    Create();
    client->Send(R"({"id":1,"op":"get","member":"Command","wait":20000})");
    EXPECT_TRUE(client->Silent(30));
    client->Close();
    // The end of the stream has to end the parked poll with it. The command queued afterwards
    // finds no poll to answer and releases nothing again.
    EXPECT_TRUE(PumpUntil([&] { return nReleased > 0; }));
    target.Queue("s");
    PumpMessages();
    EXPECT_EQ(target.nReleased, 1);
}

TEST_F(ChannelServerTest, EndOfStreamBeforeCreateEndsTheChannel)
{
    client->Close();
    EXPECT_TRUE(PumpUntil([&] { return nReleased > 0; }));
    // The server's signal is sent, but the document is not told: without a create it never
    // belonged to this channel.
    EXPECT_EQ(target.nReleased, 0);
}

TEST_F(ChannelServerTest, ALineOfTheLimitIsServedOneByteMoreIsTooLargeAndCloses)
{
    Create();
    // Trailing blanks are JSON white space: the line is valid and exactly at the limit.
    QByteArray line = R"({"id":1,"op":"get","member":"CurrentLine"})";
    // Fills the line with blanks up to CHANNEL_MAX_LINE, not counting the line end that Send adds.
    // The longer time limits below are for moving a line of this size.
    line.append(QByteArray(CHANNEL_MAX_LINE - line.size(), ' '));
    ASSERT_TRUE(client->Send(line));
    EXPECT_EQ(client->Read(20000), Result(1, -1));

    line.append(' ');
    client->SendRaw(line);   // no line end: the server must not wait for one
    const QJsonObject answer = client->Read(20000);
    EXPECT_EQ(Code(answer), "TooLarge");
    // The line is refused for its length without being parsed, so its ID is not known and the
    // answer has null.
    EXPECT_EQ(answer.value("id"), QJsonValue());
    // After a line that is too long the server can't tell where the next one starts, so unlike the
    // other errors this one closes the connection and releases the document.
    EXPECT_TRUE(client->AtEnd(20000));
    EXPECT_TRUE(PumpUntil([&] { return nReleased > 0; }));
    EXPECT_EQ(target.nReleased, 1);
}

// The parked request of each version, a long poll and a next (parked as a stop is), is answered
// NotReady when the user closes the window while the debugger waits.
TEST_F(ChannelServerTest, DocumentClosedFirstAnswersNotReadyAndAParkedPollOrStop)
{
    // Each pair is a create and a request that gets parked under that version.
    const std::pair<QByteArray, QByteArray> parked[] = {
        {kCreate, R"({"id":1,"op":"get","member":"Command","wait":20000})"},
        {R"({"id":0,"op":"create","class":"Perlscope.Document","protocol":2})", R"({"id":1,"op":"next","reply":"1\n"})"},
    };
    for (const auto& [create, request] : parked) {
        // Allocated by hand because the test has to delete the document while the server that uses
        // it lives on.
        auto* pDoc = new CFakeTarget;
        CChannelServer other([pDoc] { return pDoc; });
        int fdServer = -1, fdClient = -1;
        ASSERT_TRUE(MakeSocketPair(fdServer, fdClient));
        ASSERT_TRUE(other.Adopt(fdServer));
        CFakeClient c(fdClient, true);
        ASSERT_FALSE(c.Ask(create).contains("error"));
        c.Send(request);
        EXPECT_TRUE(c.Silent(30));
        delete pDoc;   // the user closed the window while the debugger was busy
        // Deleting the document answers the parked request by itself, with that request's own ID;
        // the debugger doesn't have to send anything more.
        const QJsonObject answer = c.Read();
        EXPECT_EQ(Code(answer), "NotReady") << request.constData();
        EXPECT_EQ(answer.value("id"), 1) << request.constData();
        EXPECT_EQ(Code(c.Ask(R"({"id":2,"op":"get","member":"Reply"})")), "NotReady");
        // NotReady also on the version 1 connection, where a stop would otherwise be BadRequest:
        // the missing document counts before the version.
        EXPECT_EQ(Code(c.Ask(R"({"id":3,"op":"stop","file":"a.pl","line":2,"reason":"step"})")), "NotReady");
        // A release still succeeds once the document has gone, unlike a release before any create,
        // so the debugger can end its session in the normal way.
        EXPECT_EQ(c.Ask(R"({"id":4,"op":"release"})"), Result(4, QJsonValue()));
    }
}

// The document waits for the debugger by pumping messages, as its command handlers do; the
// debugger runs in a thread of its own and is served from inside that wait.
TEST_F(ChannelServerTest, ServedInsideAWaitThatAFollowUpStarted)
{
    client.reset();   // this test drives its own pair from a thread
    CFakeTarget doc;
    CChannelServer srv([&doc] { return &doc; });
    int fdServer = -1, fdClient = -1;
    ASSERT_TRUE(MakeSocketPair(fdServer, fdClient));
    ASSERT_TRUE(srv.Adopt(fdServer));

    std::string strTaken;
    bool bWaitDone = false;
    // Setting the name posts the follow-up; it sends a command and waits for the reply.
    doc.fnOnScriptName = [&] {
        // The zero timer lets SetScriptName return first. The wait then starts from the message
        // loop and not inside the handling of request 1.
        QTimer::singleShot(0, [&] {
            doc.Queue("b? 3");
            // The first loop ends when request 3 empties Command, the second when request 4
            // delivers the reply. Both also end if PumpMessages returns false. The requests are
            // served from inside these loops, which is the point of the test.
            while (!doc.strCommand.empty() && PumpMessages(true)) {}
            while (doc.strReply.empty() && PumpMessages(true)) {}
            strTaken = doc.strReply;
            // Set last, because the pump in the test's main part stops as soon as it is true.
            bWaitDone = true;
        });
    };
    std::vector<QJsonObject> seen;
    // The descriptor is captured by value and the rest by reference. The thread alone writes to
    // seen until it is joined, so no lock is needed.
    std::thread debugger([&, fdClient] {
        CFakeClient c(fdClient, false);
        seen.push_back(c.Ask(kCreate));
        seen.push_back(c.Ask(R"({"id":1,"op":"put","member":"ScriptName","value":"a.pl"})"));
        // Works whichever comes first: a command that is already queued is returned at once,
        // otherwise the poll is parked until the follow-up queues it.
        seen.push_back(c.Ask(R"({"id":2,"op":"get","member":"Command","wait":5000})"));
        seen.push_back(c.Ask(R"({"id":3,"op":"put","member":"Command","value":""})"));
        seen.push_back(c.Ask(R"({"id":4,"op":"put","member":"Reply","value":"1\n"})"));
    });
    EXPECT_TRUE(PumpUntil([&] { return bWaitDone; }));
    // Has to come before seen is read, and before the variables that the thread refers to go out
    // of scope.
    debugger.join();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[2], Result(2, "b? 3"));
    EXPECT_EQ(seen[3], Result(3, QJsonValue()));
    EXPECT_EQ(seen[4], Result(4, QJsonValue()));
    EXPECT_EQ(strTaken, "1\n");
}

TEST_F(ChannelServerTest, ReleaseOrADeadDebuggerEndsAWaitInProgress)
{
    client.reset();
    // Two ways for the debugger to leave without taking the command: an orderly release and a
    // socket that simply closes.
    for (const bool bRelease : {true, false}) {
        CFakeTarget doc;
        CChannelServer srv([&doc] { return &doc; });
        int fdServer = -1, fdClient = -1;
        ASSERT_TRUE(MakeSocketPair(fdServer, fdClient));
        ASSERT_TRUE(srv.Adopt(fdServer));
        bool bWaitEnded = false;
        doc.fnOnScriptName = [&] {
            QTimer::singleShot(0, [&] {
                doc.Queue("e $x");
                // The debugger never empties Command here, so without the check of nReleased this
                // loop would go on pumping for a command nobody will take.
                while (!doc.strCommand.empty() && doc.nReleased == 0 && PumpMessages(true)) {}
                bWaitEnded = true;
            });
        };
        QJsonObject lastAnswer;
        std::thread debugger([&, fdClient] {
            CFakeClient c(fdClient, false);
            c.Ask(kCreate);
            c.Ask(R"({"id":1,"op":"put","member":"ScriptName","value":"a.pl"})");
            if (bRelease) {
                lastAnswer = c.Ask(R"({"id":2,"op":"release"})");
                // Keeps the client's end open until the server has closed its own, so this case
                // tests the release and not the end of the stream.
                c.AtEnd();
            }
            // else: the debugger dies, its end of the socket closes
        });
        EXPECT_TRUE(PumpUntil([&] { return bWaitEnded; })) << bRelease;
        debugger.join();
        EXPECT_EQ(doc.nReleased, 1) << bRelease;
        // The end of the channel leaves the pending command as it was; dropping it is up to the
        // document.
        EXPECT_EQ(doc.strCommand, "e $x") << bRelease;
        if (bRelease) {
            EXPECT_EQ(lastAnswer, Result(2, QJsonValue()));
        }
    }
}

TEST(ChannelListen, ServesTheFirstClientOnAPrivateSocket)
{
    // A short path directly under /tmp, because the address structure has room for about a hundred
    // bytes. QTemporaryDir creates the directory for its owner alone, which Listen demands.
    QTemporaryDir dir(QStringLiteral("/tmp/psl-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("s"));
    CFakeTarget doc;
    CChannelServer srv([&doc] { return &doc; });
    QString error;
    ASSERT_TRUE(srv.Listen(path, &error)) << error.toStdString();
    struct stat st {};
    // lstat looks at the entry itself and would not follow a symbolic link to a socket elsewhere.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // Read and write for the owner and nothing for group or others, so no other ordinary user can
    // connect.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Returns a connected descriptor, or -1 when nobody listens at the path. It is used once
    // before the debug run and once after.
    auto connectTo = [&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, QFile::encodeName(path).constData());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    };
    const int fd = connectTo();
    ASSERT_GE(fd, 0);
    CFakeClient c(fd, true);
    EXPECT_EQ(c.Ask(kCreate), Result(0, QJsonValue()));
    EXPECT_EQ(c.Ask(R"({"id":1,"op":"put","member":"CurrentLine","value":4})"), Result(1, QJsonValue()));
    EXPECT_EQ(doc.nLine, 4);
    // One debug run per process: the socket file is gone, nobody else gets in.
    EXPECT_FALSE(QFile::exists(path));
    // With the socket file removed there is nothing left to connect to, though the first client is
    // still being served.
    EXPECT_EQ(connectTo(), -1);
}

// A second server started on the path of a live one probes it with a connection that sends
// nothing; the live one must not take that probe as its debug run.
TEST(ChannelListen, ASecondServerOnTheSamePathIsRefusedAndTheFirstListensOn)
{
    QTemporaryDir dir(QStringLiteral("/tmp/psl-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("s"));
    CFakeTarget doc;
    CChannelServer first([&doc] { return &doc; });
    int nReleased = 0;
    QObject::connect(&first, &CChannelServer::Released, [&] { ++nReleased; });
    ASSERT_TRUE(first.Listen(path));

    CFakeTarget otherDoc;
    CChannelServer second([&otherDoc] { return &otherDoc; });
    QString error;
    // Listen finds the path in use and has to fail without removing the socket file, or the first
    // server could no longer be reached.
    EXPECT_FALSE(second.Listen(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("another server is listening"))) << error.toStdString();

    // Let the first server see the probe come and go, then a real debugger connects.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, QFile::encodeName(path).constData());
    bool bConnected = false;
    // Tries again on every round of the pump until a connect succeeds. The flag is tested first,
    // so connect is not called again on a socket that is already connected.
    EXPECT_TRUE(PumpUntil([&] {
        bConnected = bConnected || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        return bConnected;
    }));
    ASSERT_TRUE(bConnected);
    CFakeClient c(fd, true);
    EXPECT_EQ(c.Ask(kCreate), Result(0, QJsonValue()));
    EXPECT_EQ(c.Ask(R"({"id":1,"op":"put","member":"CurrentLine","value":7})"), Result(1, QJsonValue()));
    EXPECT_EQ(doc.nLine, 7);
    // Had the probe been taken as the debug run, its closing would have counted as a release and
    // the real debugger would have been turned away.
    EXPECT_EQ(nReleased, 0);
    // Compared with a fresh fake's line, to show that the refused server's document was not
    // touched.
    EXPECT_EQ(otherDoc.nLine, CFakeTarget().nLine);
}

TEST(ChannelListen, RefusesUnsafeOrUnusablePathsAndReplacesAStaleSocket)
{
    QTemporaryDir dir(QStringLiteral("/tmp/psl-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    QDir(base).mkdir("open");
    // Owner has full access, the group none, and others may read and enter; access for others is
    // enough for the directory to be refused.
    QFile::setPermissions(base + "/open", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                          | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile file(base + "/file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CFakeTarget liveDoc;
    CChannelServer live([&liveDoc] { return &liveDoc; });
    // This server stays alive through the whole table, so that the last case meets a socket
    // somebody really listens on.
    ASSERT_TRUE(live.Listen(base + "/live"));

    struct Case {
        const char* name;
        QString path;
    };
    // The long path comes to exactly 107 bytes: a base of 15 characters, for example, gets a slash
    // and 91 times x. That is one more than is allowed.
    const Case cases[] = {
        {"relative", QStringLiteral("s.sock")},
        {"longer than 106 bytes", base + "/" + QString(107 - base.size() - 1, 'x')},
        {"directory open to others", base + "/open/s"},
        {"no such directory", base + "/none/s"},
        {"a file that is not a socket", base + "/file"},
        {"a live server's socket", base + "/live"},
    };
    for (const Case& c : cases) {
        CFakeTarget doc;
        CChannelServer srv([&doc] { return &doc; });
        QString error;
        EXPECT_FALSE(srv.Listen(c.path, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    // Listen may replace a stale socket but must not delete any other kind of file it finds at the
    // path.
    EXPECT_TRUE(QFile::exists(base + "/file"));

    // A socket file left behind by a server that died is replaced.
    const QByteArray stale = QFile::encodeName(base + "/stale");
    // bind creates the socket file, and closing the descriptor does not remove it. What is left is
    // a file of the right kind with no listener behind it, as after a crash.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, stale.constData());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    CFakeTarget doc;
    CChannelServer srv([&doc] { return &doc; });
    QString error;
    EXPECT_TRUE(srv.Listen(QFile::decodeName(stale), &error)) << error.toStdString();
}

TEST(ChannelAdopt, RefusesADescriptorThatIsNotASocket)
{
    int p[2];
    // A pipe gives a descriptor that is open and readable, so it is refused for its kind and not
    // because it is invalid.
    ASSERT_EQ(::pipe(p), 0);
    CFakeTarget doc;
    CChannelServer srv([&doc] { return &doc; });
    QString error;
    EXPECT_FALSE(srv.Adopt(p[0], &error));
    EXPECT_FALSE(error.isEmpty());
    ::close(p[0]);
    ::close(p[1]);
    // The same number again after closing, which now tests a descriptor that is not open at all.
    EXPECT_FALSE(srv.Adopt(p[0], &error));   // closed now
}

// Over TCP the token line comes first; a client without it is turned away and the server waits
// on for the debug run, which it then serves as over a Unix socket, and stops listening.
TEST(ChannelListen, OverTcpServesTheClientWithTheTokenOnly)
{
    CFakeTarget doc;
    CChannelServer srv([&doc] { return &doc; });
    const QByteArray token = "00112233445566778899aabbccddeeff";
    QString error;
    // Port 0 lets the system choose a free one, so tests that run side by side don't collide. The
    // chosen port is read back from the address.
    ASSERT_TRUE(srv.ListenTcp(QHostAddress::LocalHost, 0, token, &error)) << error.toStdString();
    const QString address = srv.GetConnectAddress();
    ASSERT_TRUE(address.startsWith("tcp:127.0.0.1:")) << address.toStdString();
    const quint16 nPort = quint16(address.section(u':', 2).toUInt());
    ASSERT_NE(nPort, 0);

    // Its first line is a create that would be accepted on a Unix socket; over TCP it stands where
    // the token has to be.
    CFakeClient stranger(ConnectTcp(nPort), true);
    EXPECT_EQ(stranger.Ask(kCreate), QJsonDocument::fromJson(
        R"({"error":{"code":"BadToken","message":"wrong token"},"id":null})").object());
    EXPECT_TRUE(stranger.AtEnd());
    // The refused client never became the debug run, so its leaving is no release.
    EXPECT_FALSE(doc.nReleased);

    CFakeClient debugger(ConnectTcp(nPort), true);
    // Both lines go out in one write, so the server has to keep what follows the token line and
    // serve it. The token line gets no answer of its own, and the first answer is that of the
    // create.
    ASSERT_TRUE(debugger.SendRaw(R"({"token":")" + token + "\"}\n" + kCreate + "\n"));
    EXPECT_EQ(debugger.Answer(), Result(0, QJsonValue()));
    EXPECT_EQ(debugger.Ask(R"({"id":1,"op":"put","member":"CurrentLine","value":9})"), Result(1, QJsonValue()));
    EXPECT_EQ(doc.nLine, 9);
    // An empty address means that no further client is awaited; the refused connect below shows
    // that the port is closed as well.
    EXPECT_TRUE(srv.GetConnectAddress().isEmpty());
    EXPECT_EQ(ConnectTcp(nPort), -1);   // one debug run per process
}

TEST(ChannelListen, OverTcpNamesAnIpv6HostInBrackets)
{
    CFakeTarget doc;
    CChannelServer srv([&doc] { return &doc; });
    // A machine without IPv6 can't listen here, so the test is skipped and not failed.
    if (!srv.ListenTcp(QHostAddress::LocalHostIPv6, 0, "00112233445566778899aabbccddeeff"))
        GTEST_SKIP() << "no IPv6 loopback here";
    // The brackets keep the colons of the host apart from the one before the port.
    EXPECT_TRUE(srv.GetConnectAddress().startsWith("tcp:[::1]:")) << srv.GetConnectAddress().toStdString();
}
