// CScriptLauncher: starts one debug run the window begins (`perlscope script.pl`, the Debug
// script dialog, Restart): perl with the debugger module on the script, as the run settings
// say, connecting back to this window through a private socket, on the run's pseudo-terminal
// (or the window's own terminal without one). It finds the module of this installation (or of
// the source tree a build came from), ends perl when asked, and reports when perl has ended.
// Owns the process and the private directory; never waits for perl itself.
#pragma once
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

class CPseudoTerminal;
struct CRunSettings;

class CScriptLauncher : public QObject {
public:
    CScriptLauncher();
    ~CScriptLauncher() override;

    // The socket path perl is to connect to, in a directory only this user can enter; empty
    // (and strError set) when no such directory could be made.
    QString PrepareChannel(QString* pError);
    // Starts `perl [-I module dir] [-I include dir]... -d:Perlscope script arguments` in the
    // settings' working directory, with their environment lines and PERLSCOPE_CONNECT naming
    // the channel; on pTerminal (not owned; may be null: the window's terminal) as its
    // controlling terminal. False, with the reason, when perl cannot be started.
    bool Start(const CRunSettings& settings, CPseudoTerminal* pTerminal, QString* pError);
    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Ends perl: SIGTERM now, SIGKILL when it still runs nGraceMs later.
    void Terminate(int nGraceMs);
    // perl's exit status as a shell gives it (128 + signal for a crash); -1 while it runs.
    int ExitStatus() const { return m_nExitStatus; }
    // The signal that ended perl, 0 when it exited by itself.
    int ExitSignal() const { return m_nExitSignal; }
    // Called once when perl has ended.
    std::function<void()> m_fnFinished;

    // The directory holding Devel/Perlscope.pm that a run started here uses: the source tree's
    // for a program in its build directory, else the one installed with it; empty when perl is
    // to find the module by itself.
    static QString ModuleDirectory();

private:
    QProcess m_process;
    std::unique_ptr<QTemporaryDir> m_pChannelDir;
    QTimer m_killTimer;   // single shot: the grace after SIGTERM is over
    int m_nExitStatus = -1;
    int m_nExitSignal = 0;
};
