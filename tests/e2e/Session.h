// An end-to-end debug session inside the test process: the real application object listening on
// a private socket, the real `perl -d:Perlscope` connecting to it, and helpers that pump the
// event loop until the debugger has done what a test waits for.
#pragma once
#include "TestSupport.h"
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

class CScriptApp;
class CScriptDoc;
class CMainFrame;

class Session {
public:
    Session();
    ~Session();

    // Writes script into the session's directory as t.pl and debugs it; false when the program
    // could not listen or perl did not start. perlArgs come before the script (e.g. -e code).
    bool Start(const std::string& script, const QStringList& perlArgs = {});
    // Pumps events until cond holds or nMs pass (generous: a loaded machine is slow).
    bool WaitFor(const std::function<bool()>& cond, int nMs = 15000);
    // Waits for a stop at line (1-based) with the channel free again.
    bool WaitForStop(int nLine, int nMs = 15000);
    // Runs a frame command (ID_DEBUG_...) as the user would, through its action; false when
    // the action is disabled.
    bool Command(unsigned nID);

    // The window and its channel go away at once, as when the program is killed.
    void CloseApp() { m_pApp.reset(); }
    CScriptApp& App() { return *m_pApp; }
    CScriptDoc* Doc() const;
    CMainFrame* Frame() const;
    QProcess& Perl() { return m_perl; }
    QString Dir() const { return m_dir.path(); }
    QString PerlStderr();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CScriptApp> m_pApp;
    QProcess m_perl;
    QByteArray m_stderr;
};
