// Parsing of the command line. Unknown options and missing values are errors, never guesses.
#include "app/CommandLine.h"
#include <QCoreApplication>

CCommandLine CCommandLine::Parse(const QStringList& args)
{
    CCommandLine cl;
    auto fail = [&cl](const QString& message) {
        cl.mode = Mode::Error;
        cl.strError = message;
        return cl;
    };
    bool automation = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString* out) {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        if (a == u"--automation" || a == u"--embedding" || a == u"-Automation" || a == u"-Embedding") {
            automation = true;
        } else if (a == u"--channel-fd") {
            QString v;
            bool ok = false;
            if (!value(&v) || (cl.nChannelFd = v.toInt(&ok), !ok) || cl.nChannelFd < 0)
                return fail(QStringLiteral("--channel-fd needs a file descriptor number"));
        } else if (a == u"--listen") {
            if (!value(&cl.strListenPath) || cl.strListenPath.isEmpty())
                return fail(QStringLiteral("--listen needs a socket path"));
            cl.mode = Mode::Listen;
        } else if (a == u"--register") {
            cl.mode = Mode::Register;
        } else if (a == u"--version") {
            cl.mode = Mode::Version;
        } else if (a == u"--help" || a == u"-h") {
            cl.mode = Mode::Help;
        } else if (a.startsWith(u'-')) {
            return fail(QStringLiteral("unknown option %1 (try --help)").arg(a));
        } else {
            return fail(QStringLiteral("unexpected argument %1 (try --help)").arg(a));
        }
    }
    if (automation) {
        if (cl.mode != Mode::Registration)
            return fail(QStringLiteral("--automation cannot be combined with that option"));
        if (cl.nChannelFd < 0)
            return fail(QStringLiteral("--automation needs --channel-fd N"));
        cl.mode = Mode::Automation;
    } else if (cl.nChannelFd >= 0) {
        return fail(QStringLiteral("--channel-fd is only used with --automation"));
    }
    return cl;
}

QString CCommandLine::HelpText()
{
    return QStringLiteral(
        "Usage: perlscope [option]\n"
        "Perlscope is the window of the Perl debugger. Debug a script with\n"
        "    perl -d:Perlscope script.pl [arguments]\n"
        "which starts Perlscope for you.\n\n"
        "Options:\n"
        "  --automation --channel-fd N  serve the debugger connected on descriptor N\n"
        "  --listen PATH                wait for one debug run on the Unix socket PATH\n"
        "                               (the debugger connects with PERLSCOPE_CONNECT=PATH)\n"
        "  --register                   record this program as the one the debugger starts\n"
        "  --version                    print the version\n"
        "  --help                       print this text\n"
        "Without an option, Perlscope refreshes its registration and says how to start it.\n");
}
