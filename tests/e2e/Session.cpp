// The in-process session: a private profile and data directory, the application in listen mode
// and perl started with PERLSCOPE_CONNECT pointing at it, or in launch mode starting perl itself.
#include "Session.h"
#include "app/CommandLine.h"
#include "app/MainFrame.h"
#include "app/ScriptApp.h"
#include "doc/ScriptDoc.h"
#include "ui/MessageBox.h"
#include "platform/MessagePump.h"
#include "platform/Profile.h"
#include "views/OutputPane.h"
#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

Session::Session() : m_pApp(std::make_unique<CScriptApp>())
{
    Profile::SetFile(m_dir.filePath("profile.ini").toStdString());
    qputenv("XDG_DATA_HOME", m_dir.filePath("data").toLocal8Bit());
    // Message boxes would wait for a user: answer them as the default button would.
    SetMessageBoxHook([](const QString&, UINT, UINT) { return IDOK; });
    SetBeepHook([](UINT) {});
}

Session::~Session()
{
    if (m_perl.state() != QProcess::NotRunning) {
        m_perl.kill();
        m_perl.waitForFinished(5000);
    }
    m_pApp.reset();
    if (m_bPerl5LibSet)
        qputenv("PERL5LIB", m_savedPerl5Lib);
    SetMessageBoxHook(nullptr);
    SetBeepHook(nullptr);
    Profile::SetFile("");
}

QString Session::WriteFile(const QString& name, const std::string& text)
{
    const QString file = m_dir.filePath(name);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(text.data(), qint64(text.size()));
    return file;
}

bool Session::Launch(const std::string& script, const QStringList& args)
{
    const QString file = WriteFile("t.pl", script);
    if (file.isEmpty())
        return false;
    // The window finds the module of its build tree only from the build directory itself; the
    // test program lives elsewhere, so perl is pointed at the source tree's module.
    m_savedPerl5Lib = qgetenv("PERL5LIB");
    m_bPerl5LibSet = true;
    qputenv("PERL5LIB", QByteArray::fromStdString(SourceDir()) + "/perl/lib");
    CCommandLine cl;
    cl.mode = CCommandLine::Mode::Launch;
    cl.strScript = file;
    cl.scriptArgs = args;
    return m_pApp->InitInstance(cl);
}

bool Session::Start(const std::string& script, const QStringList& perlArgs)
{
    if (WriteFile("t.pl", script).isEmpty())
        return false;

    CCommandLine cl;
    cl.mode = CCommandLine::Mode::Listen;
    cl.strListenPath = m_dir.filePath("s");
    if (!m_pApp->InitInstance(cl))
        return false;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PERLSCOPE_CONNECT", cl.strListenPath);
    env.remove("PERLSCOPE_SERVER");
    m_perl.setProcessEnvironment(env);
    m_perl.setWorkingDirectory(m_dir.path());
    QStringList args{"-I" + QString::fromStdString(SourceDir()) + "/perl/lib", "-d:Perlscope"};
    args << perlArgs;
    if (perlArgs.isEmpty())
        args << "t.pl";
    QObject::connect(&m_perl, &QProcess::readyReadStandardError, [this] { m_stderr += m_perl.readAllStandardError(); });
    m_perl.start("perl", args);
    return m_perl.waitForStarted(10000);
}

bool Session::WaitFor(const std::function<bool()>& cond, int nMs)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;   // the pump sleeps until an event: make sure one comes
    wake.start(20);
    while (!cond()) {
        if (t.elapsed() > nMs)
            return false;
        PumpMessages(true);
    }
    return true;
}

bool Session::WaitForStop(int nLine, int nMs)
{
    return WaitFor([&] { return Doc() && Doc()->GetCurrentLine() == nLine && Doc()->CanQueue(); }, nMs);
}

bool Session::Command(unsigned nID)
{
    // As the user: through the frame's action, which works only while it is enabled.
    if (!Frame())
        return false;
    Frame()->UpdateAllCommands();
    QAction* action = Frame()->GetAction(nID);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

CScriptDoc* Session::Doc() const { return m_pApp ? m_pApp->GetDocument() : nullptr; }
CMainFrame* Session::Frame() const { return m_pApp ? m_pApp->GetFrame() : nullptr; }

QString Session::Output() const
{
    return Frame() ? Frame()->GetOutputPane()->GetText() : QString();
}

QString Session::PerlStderr()
{
    m_stderr += m_perl.readAllStandardError();
    return QString::fromUtf8(m_stderr);
}

std::string Session::Evaluate(const std::string& expr)
{
    if (!Doc()->SendAndWait("e " + expr))
        return "<send failed>";
    std::string reply = Doc()->WaitReply();
    if (!reply.empty())
        reply.pop_back();
    return reply;
}
