// Starting perl on the script for a debug run begun from the window's command line.
#include "app/ScriptLauncher.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace {
constexpr char kConnectVariable[] = "PERLSCOPE_CONNECT";   // read by the debugger module
constexpr int kMaxSocketPath = 106;                        // bytes, as the server accepts

bool HasModule(const QString& strDir)
{
    return !strDir.isEmpty() && QFileInfo::exists(strDir + QStringLiteral("/Devel/Perlscope.pm"));
}
}

CScriptLauncher::CScriptLauncher()
{
    // The script talks to the terminal the window was started from, as it would without it.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setInputChannelMode(QProcess::ForwardedInputChannel);
    connect(&m_process, &QProcess::finished, this, [this](int nCode, QProcess::ExitStatus status) {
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
    if (QFile::encodeName(strPath).size() > kMaxSocketPath) {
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

bool CScriptLauncher::Start(const QString& strScript, const QStringList& arguments, QString* pError)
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
    args << QStringLiteral("-d:Perlscope") << strScript << arguments;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kConnectVariable), m_pChannelDir->filePath(QStringLiteral("channel")));
    m_process.setProcessEnvironment(env);
    m_process.start(QStringLiteral("perl"), args);
    if (!m_process.waitForStarted(10000)) {
        if (pError)
            *pError = QStringLiteral("cannot start perl: %1").arg(m_process.errorString());
        return false;
    }
    return true;
}
