// Command-line parsing: each mode, and the errors for unknown or incomplete options.
#include "app/CommandLine.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

TEST(CommandLine, Modes)
{
    using M = CCommandLine::Mode;
    struct Case { QStringList args; M mode; int fd; const char* listen; } cases[] = {
        {{}, M::Registration, -1, ""},
        {{"--automation", "--channel-fd", "3"}, M::Automation, 3, ""},
        {{"--channel-fd", "5", "--embedding"}, M::Automation, 5, ""},
        {{"--listen", "/tmp/x/s"}, M::Listen, -1, "/tmp/x/s"},
        {{"--register"}, M::Register, -1, ""},
        {{"--version"}, M::Version, -1, ""},
        {{"--help"}, M::Help, -1, ""},
    };
    for (const Case& c : cases) {
        const CCommandLine cl = CCommandLine::Parse(c.args);
        EXPECT_EQ(cl.mode, c.mode) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.nChannelFd, c.fd) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.strListenPath, QString::fromUtf8(c.listen));
    }
}

TEST(CommandLine, ErrorsAreOneLine)
{
    const QStringList cases[] = {
        {"--frobnicate"}, {"--automation"}, {"--channel-fd"}, {"--channel-fd", "x"},
        {"--channel-fd", "-1", "--automation"}, {"--channel-fd", "3"}, {"--listen"},
        {"--automation", "--channel-fd", "3", "--register"},
        {"--listen", "/tmp/x/s", "t.pl"}, {"--channel-fd", "3", "--automation", "t.pl"}, {"--"},
    };
    for (const QStringList& args : cases) {
        const CCommandLine cl = CCommandLine::Parse(args);
        EXPECT_EQ(cl.mode, CCommandLine::Mode::Error) << args.join(' ').toStdString();
        EXPECT_FALSE(cl.strError.isEmpty());
        EXPECT_FALSE(cl.strError.contains(u'\n'));
    }
}

// --listen tcp:ADDRESS:PORT: the address (127.0.0.1 unless given, IPv6 in brackets) and the
// port; anything else after tcp: is refused with a message naming it.
TEST(CommandLine, ListenOverTcp)
{
    struct Case { const char* spec; const char* host; int port; } cases[] = {
        {"tcp:127.0.0.1:0", "127.0.0.1", 0},
        {"tcp:4711", "127.0.0.1", 4711},
        {"tcp::65535", "127.0.0.1", 65535},
        {"tcp:0.0.0.0:80", "0.0.0.0", 80},
        {"tcp:[::1]:9000", "::1", 9000},
    };
    for (const Case& c : cases) {
        const CCommandLine cl = CCommandLine::Parse({"--listen", c.spec});
        EXPECT_EQ(cl.mode, CCommandLine::Mode::Listen) << c.spec << ": " << cl.strError.toStdString();
        EXPECT_EQ(cl.strListenHost, QString::fromUtf8(c.host)) << c.spec;
        EXPECT_EQ(cl.nListenPort, c.port) << c.spec;
        EXPECT_TRUE(cl.strListenPath.isEmpty()) << c.spec;
    }
    EXPECT_EQ(CCommandLine::Parse({"--listen", "/tmp/x/s"}).nListenPort, -1);
    const char* bad[] = {"tcp:", "tcp:127.0.0.1", "tcp:127.0.0.1:", "tcp:127.0.0.1:65536",
                         "tcp:127.0.0.1:-1", "tcp:127.0.0.1:8x", "tcp:localhost:80", "tcp:::1:80",
                         "tcp:[127.0.0.1]:80", "tcp:[::1]", "tcp:[]:80"};
    for (const char* spec : bad) {
        const CCommandLine cl = CCommandLine::Parse({"--listen", spec});
        EXPECT_EQ(cl.mode, CCommandLine::Mode::Error) << spec;
        EXPECT_TRUE(cl.strError.contains(QString::fromUtf8(spec))) << cl.strError.toStdString();
        EXPECT_FALSE(cl.strError.contains(u'\n'));
    }
}

// Everything after the script is the script's own, options included.
TEST(CommandLine, AScriptStartsADebugRunWithItsArguments)
{
    struct Case {
        QStringList args;
        const char* script;
        QStringList scriptArgs;
    } cases[] = {
        {{"t.pl"}, "t.pl", {}},
        {{"t.pl", "a b", "--help", "-x"}, "t.pl", {"a b", "--help", "-x"}},
        {{"--", "-odd.pl", "--version"}, "-odd.pl", {"--version"}},
        {{"--", "t.pl"}, "t.pl", {}},
    };
    for (const Case& c : cases) {
        const CCommandLine cl = CCommandLine::Parse(c.args);
        EXPECT_EQ(cl.mode, CCommandLine::Mode::Launch) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.strScript, QString::fromUtf8(c.script));
        EXPECT_EQ(cl.scriptArgs, c.scriptArgs) << c.args.join(' ').toStdString();
    }
}
