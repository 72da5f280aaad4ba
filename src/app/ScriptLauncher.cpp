// Starting perl on the script for a debug run begun by the window, and ending it.
#include "app/ScriptLauncher.h"
#include "app/PseudoTerminal.h"
#include "channel/ChannelServer.h"
#include "settings/RunSettings.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace {
bool HasModule(const QString& strDir)
{
    return !strDir.isEmpty() && QFileInfo::exists(strDir + QStringLiteral("/Devel/Perlscope.pm"));
}
}

CScriptLauncher::CScriptLauncher()
{
    // QProcess leaves descriptors 0, 1 and 2 alone: the run's terminal replaces them in the
    // child, or the script talks to the window's own terminal.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setInputChannelMode(QProcess::ForwardedInputChannel);
    m_killTimer.setSingleShot(true);
    connect(&m_killTimer, &QTimer::timeout, this, [this] {
        if (m_process.state() != QProcess::NotRunning)
            m_process.kill();
    });
    connect(&m_process, &QProcess::finished, this, [this](int nCode, QProcess::ExitStatus status) {
        m_killTimer.stop();
        m_nExitSignal = status == QProcess::NormalExit ? 0 : nCode;
        m_nExitStatus = status == QProcess::NormalExit ? nCode : 128 + nCode;
        if (m_fnFinished)
            m_fnFinished();
    });
}

CScriptLauncher::~CScriptLauncher()
{
    // The run belongs to this window: it does not outlive it.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(2000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
}

QString CScriptLauncher::PrepareChannel(QString* pError)
{
    // mkdtemp makes the directory with mode 0700: only this user can reach the socket.
    m_pChannelDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/perlscope-XXXXXX"));
    if (!m_pChannelDir->isValid()) {
        if (pError)
            *pError = QStringLiteral("cannot make a private directory in %1: %2")
                          .arg(QDir::tempPath(), m_pChannelDir->errorString());
        return QString();
    }
    const QString strPath = m_pChannelDir->filePath(QStringLiteral("channel"));
    if (QFile::encodeName(strPath).size() > CHANNEL_MAX_SOCKET_PATH) {
        if (pError)
            *pError = QStringLiteral("the temporary directory %1 is too deep for a socket (set TMPDIR)")
                          .arg(QDir::tempPath());
        return QString();
    }
    return strPath;
}

QString CScriptLauncher::ModuleDirectory()
{
    // A program in its build directory runs the module of the source tree it was built from;
    // an installed one the module installed with it, else whatever perl finds in @INC.
    if (QFileInfo(QCoreApplication::applicationDirPath()) == QFileInfo(QStringLiteral(PERLSCOPE_BINARY_DIR))) {
        const QString strSource = QStringLiteral(PERLSCOPE_SOURCE_TREE "/perl/lib");
        if (HasModule(strSource))
            return strSource;
    }
    const QString strInstalled = QDir::isAbsolutePath(QStringLiteral(PERLSCOPE_PERL_LIBDIR))
        ? QStringLiteral(PERLSCOPE_PERL_LIBDIR)
        : QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../")
                          + QStringLiteral(PERLSCOPE_PERL_LIBDIR));
    return HasModule(strInstalled) ? strInstalled : QString();
}

bool CScriptLauncher::Start(const CRunSettings& settings, CPseudoTerminal* pTerminal, QString* pError)
{
    if (!m_pChannelDir || !m_pChannelDir->isValid()) {
        if (pError)
            *pError = QStringLiteral("no channel was prepared");
        return false;
    }
    QStringList args;
    const QString strModuleDir = ModuleDirectory();
    if (!strModuleDir.isEmpty())
        args << QStringLiteral("-I") + strModuleDir;
    for (const QString& strDir : settings.includeDirs)
        if (!strDir.isEmpty())
            args << QStringLiteral("-I") + strDir;
    args << QStringLiteral("-d:Perlscope") << settings.strProgram << settings.arguments;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& strLine : settings.environment)
        if (CRunSettings::IsEnvironmentLine(strLine))
            env.insert(strLine.section(u'=', 0, 0), strLine.section(u'=', 1));
    env.insert(QString::fromLatin1(CHANNEL_CONNECT_VARIABLE), m_pChannelDir->filePath(QStringLiteral("channel")));
    // A child the script forks opens a window of its own: this same program, unless the user
    // names another one.
    if (!env.contains(QStringLiteral("PERLSCOPE_SERVER")))
        env.insert(QStringLiteral("PERLSCOPE_SERVER"), QCoreApplication::applicationFilePath());
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(settings.strDirectory);
    if (pTerminal && pTerminal->IsOpen()) {
        const QByteArray slave = pTerminal->SlaveName();
        m_process.setChildProcessModifier([slave] { CPseudoTerminal::SetUpChild(slave.constData()); });
    } else {
        m_process.setChildProcessModifier(std::function<void()>());
    }
    m_process.start(settings.PerlProgram(), args);
    const bool bStarted = m_process.waitForStarted(10000);
    if (pTerminal)
        pTerminal->CloseSlave();
    if (!bStarted) {
        if (pError)
            *pError = QStringLiteral("cannot start %1: %2").arg(settings.PerlProgram(), m_process.errorString());
        return false;
    }
    return true;
}

void CScriptLauncher::Terminate(int nGraceMs)
{
    if (m_process.state() == QProcess::NotRunning || m_killTimer.isActive())
        return;
    m_process.terminate();
    m_killTimer.start(nGraceMs);
}
