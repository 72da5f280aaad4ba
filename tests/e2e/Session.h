// An end-to-end debug session inside the test process: the real application object listening on
// a private socket, the real `perl -d:Perlscope` connecting to it (or started by the window
// itself, as `perlscope t.pl` does), and helpers that pump the event loop until the debugger
// has done what a test waits for.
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
    // Writes script into the session's directory as t.pl and lets the window start the run
    // itself, as `perlscope t.pl args` (perl on a terminal of the window's, whose output the
    // Output pane shows); false when it could not start.
    bool Launch(const std::string& script, const QStringList& args = {});
    // Writes a file into the session's directory; its path.
    QString WriteFile(const QString& name, const std::string& text);
    // Pumps events until cond holds or nMs pass (generous: a loaded machine is slow).
    bool WaitFor(const std::function<bool()>& cond, int nMs = 15000);
    // Waits for a stop at line (1-based) with the channel free again.
    bool WaitForStop(int nLine, int nMs = 15000);
    // Runs a frame command (ID_DEBUG_...) as the user would, through its action; false when
    // the action is disabled.
    bool Command(unsigned nID);
    // The value text of expr from the debugger ("e EXPR"), without the reply's last byte;
    // "<send failed>" when the command could not go out.
    std::string Evaluate(const std::string& expr);

    // The window and its channel go away at once, as when the program is killed.
    void CloseApp() { m_pApp.reset(); }
    CScriptApp& App() { return *m_pApp; }
    CScriptDoc* Doc() const;
    CMainFrame* Frame() const;
    QProcess& Perl() { return m_perl; }
    QString Dir() const { return m_dir.path(); }
    QString PerlStderr();
    // The Output pane's text; empty before the window exists.
    QString Output() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CScriptApp> m_pApp;
    QProcess m_perl;
    QByteArray m_stderr;
    QByteArray m_savedPerl5Lib;   // restored at the end (Launch sets it)
    bool m_bPerl5LibSet = false;
};
