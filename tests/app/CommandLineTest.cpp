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
