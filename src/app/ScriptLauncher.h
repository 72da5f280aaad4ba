// CScriptLauncher: starts the debug run of `perlscope script.pl [arguments]`: perl with the
// debugger module on the script, connecting back to this window through a private socket. It
// finds the module of this installation (or of the source tree a build came from), forwards the
// terminal to the script, and reports when perl has ended. Owns the process and the private
// directory; never waits for perl itself.
#pragma once
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class CScriptLauncher : public QObject {
public:
    CScriptLauncher();
    ~CScriptLauncher() override;

    // The socket path perl is to connect to, in a directory only this user can enter; empty
    // (and strError set) when no such directory could be made.
    QString PrepareChannel(QString* pError);
    // Starts `perl [-I module dir] -d:Perlscope script arguments` with PERLSCOPE_CONNECT naming
    // the channel. False, with the reason, when perl cannot be started.
    bool Start(const QString& strScript, const QStringList& arguments, QString* pError);
    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }
    // perl's exit status as a shell gives it (128 + signal for a crash); -1 while it runs.
    int ExitStatus() const { return m_nExitStatus; }
    // Called once when perl has ended.
    std::function<void()> m_fnFinished;

    // The directory holding Devel/Perlscope.pm that a run started here uses: the source tree's
    // for a program in its build directory, else the one installed with it; empty when perl is
    // to find the module by itself.
    static QString ModuleDirectory();

private:
    QProcess m_process;
    std::unique_ptr<QTemporaryDir> m_pChannelDir;
    int m_nExitStatus = -1;
};
