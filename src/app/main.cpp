// perlscope: the program's entry point. Modes without a window (version, help, registration)
// run without a display; the debugger's modes start the application.
#include "app/CommandLine.h"
#include "app/Registration.h"
#include "app/ScriptApp.h"
#include "ui/MessageBox.h"
#include "platform/StringTable.h"
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace {
// Skips argv[0], so the parser gets only what follows the program's name; without arguments the
// list is empty.
QStringList Arguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// Only the presence of a variable counts, not its value. QT_QPA_PLATFORM is enough alone because
// it can select a platform plugin that needs no display, such as offscreen.
bool HaveDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
}

// An application object must exist before this call, since applicationFilePath() depends on it. A
// quiet success returns 0, a failed write returns 1 in either mode.
int Refresh(const char* argv0, bool bQuiet)
{
    QString error;
    if (!WriteRegistration(QCoreApplication::applicationFilePath(), &error)) {
        std::fprintf(stderr, "%s: %s\n", argv0, qPrintable(error));
        return 1;
    }
    if (bQuiet)
        return 0;
    if (!HaveDisplay()) {
        std::fprintf(stderr, "%s\n", qPrintable(LoadQString(50067)));
    } else {
        // The message box needs a QApplication; main creates one under the same HaveDisplay() test
        // that leads here.
        AfxMessageBox(50067, MB_OK | MB_ICONASTERISK);
    }
    return 1;   // start-up "fails": there is nothing to debug
}
}

int main(int argc, char** argv)
{
    // Parsing comes before any application object exists, so errors, help and version are answered
    // without one, and the parser sees the arguments before QApplication takes out those it knows.
    const CCommandLine cl = CCommandLine::Parse(Arguments(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("Perlscope"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PERLSCOPE_VERSION));
    switch (cl.mode) {
    case CCommandLine::Mode::Error:
        std::fprintf(stderr, "perlscope: %s\n", qPrintable(cl.strError));
        return 2;
    case CCommandLine::Mode::Help:
        std::fputs(qPrintable(CCommandLine::HelpText()), stdout);
        return 0;
    case CCommandLine::Mode::Version:
        std::printf("perlscope %s\n", PERLSCOPE_VERSION);
        return 0;
    case CCommandLine::Mode::Register: {
        QCoreApplication app(argc, argv);
        return Refresh(argv[0], true);
    }
    case CCommandLine::Mode::Registration:
        if (!HaveDisplay()) {
            QCoreApplication app(argc, argv);
            return Refresh(argv[0], false);
        } else {
            QApplication app(argc, argv);
            return Refresh(argv[0], false);
        }
    case CCommandLine::Mode::Automation:
    case CCommandLine::Mode::Listen:
    case CCommandLine::Mode::Launch:
        break;
    }
    QApplication app(argc, argv);
    // Declared after app, so it is destroyed first, while the QApplication still exists.
    CScriptApp scriptApp;
    if (!scriptApp.InitInstance(cl)) {
        // ExitInstance also runs after a failed start, so it must cope with an InitInstance that
        // stopped part way.
        scriptApp.ExitInstance();
        return 1;
    }
    const int rc = QApplication::exec();
    scriptApp.ExitInstance();
    return rc;
}
