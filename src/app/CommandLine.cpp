// Parsing of the command line. Unknown options and missing values are errors, never guesses.
#include "app/CommandLine.h"
#include <QCoreApplication>
#include <QHostAddress>
#include <algorithm>

namespace {
constexpr char kTcpPrefix[] = "tcp:";            // part of the channel protocol: change both sides
constexpr char kDefaultTcpHost[] = "127.0.0.1";

// tcp:[ADDRESS:]PORT, ADDRESS an IPv4 address or an IPv6 one in brackets, 127.0.0.1 when left
// out (or empty), PORT 0-65535. False for anything else.
bool ParseTcpAddress(const QString& spec, QString& strHost, int& nPort)
{
    // The caller has already matched the prefix, so it is cut off unchecked; sizeof counts the
    // closing NUL, hence the minus 1.
    const QString rest = spec.mid(qsizetype(sizeof kTcpPrefix) - 1);
    // Splitting at the last colon leaves the colons of an IPv6 address in the host: [::1]:9000
    // gives [::1] and 9000. With no colon the index is -1, so mid(0) takes the whole rest as the
    // port, as in tcp:9000.
    const qsizetype colon = rest.lastIndexOf(u':');
    QString host = colon < 0 ? QString() : rest.left(colon);
    const QString port = rest.mid(colon + 1);
    // Checked digit by digit because toInt alone would also take a sign. Five digits cannot
    // overflow an int; 99999 passes here and falls to the range check.
    bool ok = !port.isEmpty() && port.size() <= 5
           && std::all_of(port.begin(), port.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    nPort = ok ? port.toInt() : -1;
    if (!ok || nPort > 65535)
        return false;
    const bool bBracketed = host.startsWith(u'[') && host.endsWith(u']');
    if (bBracketed)
        host = host.mid(1, host.size() - 2);
    // Both tcp:9000 and tcp::9000 get the default address; empty brackets go on and are refused as
    // a null address.
    if (host.isEmpty() && !bBracketed) {
        strHost = QString::fromLatin1(kDefaultTcpHost);
        return true;
    }
    const QHostAddress address(host);
    const bool bV6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    if (address.isNull() || bV6 != bBracketed)
        return false;
    strHost = address.toString();
    return true;
}
}

// Reads the arguments left to right until a script or an error ends the walk, then checks the
// combinations that may come in either order. A mode still at Registration means that no option
// has chosen one yet, which the later checks rely on.
CCommandLine CCommandLine::Parse(const QStringList& args)
{
    CCommandLine cl;
    auto fail = [&cl](const QString& message) {
        cl.mode = Mode::Error;
        cl.strError = message;
        return cl;
    };
    // Kept apart from the mode until the loop is over, because --channel-fd may come before or
    // after it.
    bool automation = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Advances i past the value, so the loop does not read it as an option. The next argument
        // is taken as it stands, even with a leading dash: --channel-fd -1 reaches the number
        // check and fails there.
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
                return fail(QStringLiteral("--listen needs a socket path or tcp:ADDRESS:PORT"));
            // A socket whose name itself begins with tcp: has to be given as ./tcp:name to be
            // taken for a path.
            if (cl.strListenPath.startsWith(QLatin1String(kTcpPrefix))) {
                if (!ParseTcpAddress(cl.strListenPath, cl.strListenHost, cl.nListenPort))
                    return fail(QStringLiteral("--listen %1: not tcp:ADDRESS:PORT with an IP "
                                               "address (127.0.0.1, [::1]) and a port 0-65535")
                                    .arg(cl.strListenPath));
                cl.strListenPath.clear();
            }
            cl.mode = Mode::Listen;
        } else if (a == u"--register") {
            cl.mode = Mode::Register;
        } else if (a == u"--version") {
            cl.mode = Mode::Version;
        } else if (a == u"--help" || a == u"-h") {
            cl.mode = Mode::Help;
        } else if (a == u"--" || !a.startsWith(u'-')) {
            // The script, and everything after it is the script's own.
            if (a == u"--" && ++i >= args.size())
                return fail(QStringLiteral("-- needs a script to debug"));
            // The automation flag needs its own test, as it has not reached the mode yet. A
            // preceding --channel-fd passes here and is refused after the loop.
            if (cl.mode != Mode::Registration || automation)
                return fail(QStringLiteral("a script to debug cannot be combined with that option"));
            cl.mode = Mode::Launch;
            // After -- the index has moved on while a still refers to the dashes, so the script is
            // read through args[i]. With -- -x.pl -v the script is -x.pl and its one argument is
            // -v.
            cl.strScript = args[i];
            cl.scriptArgs = args.mid(i + 1);
            break;
        } else {
            return fail(QStringLiteral("unknown option %1 (try --help)").arg(a));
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
    // The default address, the port rules and the option names are written out again here, so a
    // change in the parsing must be made in this text too.
    return QStringLiteral(
        "Usage: perlscope [--] script.pl [arguments]\n"
        "       perlscope [option]\n"
        "Perlscope is the window of the Perl debugger. Debug a script with\n"
        "    perlscope script.pl [arguments]\n"
        "or, from a terminal or a test harness,\n"
        "    perl -d:Perlscope script.pl [arguments]\n"
        "which starts Perlscope for you.\n\n"
        "Options:\n"
        "  script.pl [arguments]        start perl on the script and debug it in this window;\n"
        "                               everything after the script is its own arguments\n"
        "  --automation --channel-fd N  serve the debugger connected on descriptor N\n"
        "  --listen PATH                wait for one debug run on the Unix socket PATH\n"
        "                               (the debugger connects with PERLSCOPE_CONNECT=PATH)\n"
        "  --listen tcp:ADDRESS:PORT    wait for one debug run over TCP (ADDRESS 127.0.0.1\n"
        "                               unless given, PORT 0 picks one); prints the\n"
        "                               PERLSCOPE_CONNECT and PERLSCOPE_TOKEN to run it with\n"
        "  --register                   record this program as the one the debugger starts\n"
        "  --version                    print the version\n"
        "  --help                       print this text\n"
        "Without an option, Perlscope refreshes its registration and says how to start it.\n");
}
