// The program's command line: which mode to run in and the channel to serve.
#pragma once
#include <QString>
#include <QStringList>

struct CCommandLine {
    enum class Mode { Registration, Automation, Listen, Launch, Register, Version, Help, Error };
    Mode mode = Mode::Registration;   // no switch: refresh the registration and say how to start
    int nChannelFd = -1;              // --channel-fd N (automation)
    QString strListenPath;            // --listen PATH (a Unix socket) ...
    QString strListenHost;            // ... or --listen tcp:ADDRESS:PORT: an IP address (IPv6
    int nListenPort = -1;             //     without brackets) and a port (0: any free one); -1: PATH
    QString strScript;                // Launch: the script to debug ...
    QStringList scriptArgs;           // ... and its arguments, passed on as they are
    QString strError;                 // Mode::Error: the one-line message

    static CCommandLine Parse(const QStringList& args);   // args without the program name
    static QString HelpText();
};
