// LaunchTool: checks the program and the working directory first, so that the user gets a
// precise message, then starts the program through QProcess (no shell involved) with its output
// going to an unnamed temporary file, and reads the end of that file when the program ends.
#include "tools/LaunchTool.h"
#include "platform/StringTable.h"
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <unistd.h>

namespace {
// A started tool until it ends: its process and the file its stdout and stderr share (one open
// file, so what they write stays in order). Deletes itself when the tool ends. A file rather
// than pipes, and never deleted while the tool runs: when this program quits first the tool is
// neither killed nor left writing into a closed pipe, as the detached tools of before were not.
class CToolRun : public QObject {
public:
    CToolRun(ToolEndHandler fnEnded, QObject* pContext)
        : m_fnEnded(std::move(fnEnded)), m_pContext(pContext), m_bHasContext(pContext != nullptr)
    {
    }
    // False (with the QProcess error) when the file cannot be made or the program not started.
    bool Start(const QString& program, const QStringList& args, const QString& workDir, QString& strError)
    {
        m_output.setFileTemplate(QDir::temp().filePath(QStringLiteral("perlscope-tool-XXXXXX")));
        if (!m_output.open()) {
            strError = m_output.errorString();
            return false;
        }
        // The open file is all the tool needs: the name can go at once.
        QFile::remove(m_output.fileName());
        m_output.setAutoRemove(false);
        const int fd = int(m_output.handle());
        m_process.setProgram(program);
        m_process.setArguments(args);
        if (!workDir.isEmpty())
            m_process.setWorkingDirectory(workDir);
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.setChildProcessModifier([fd] {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
        });
        connect(&m_process, &QProcess::finished, this, &CToolRun::OnFinished);
        m_process.start();
        // Only until exec has succeeded or failed, as a detached start waits too.
        if (!m_process.waitForStarted()) {
            strError = m_process.errorString();
            return false;
        }
        return true;
    }

private:
    void OnFinished(int nExitCode, QProcess::ExitStatus status)
    {
        if (m_fnEnded && (!m_bHasContext || m_pContext)) {
            ToolEnd end;
            end.bSignalled = status == QProcess::CrashExit;
            end.nStatus = nExitCode;
            const qint64 nSize = m_output.size();
            end.bOutputCut = nSize > kToolOutputLimit;
            if (m_output.seek(end.bOutputCut ? nSize - kToolOutputLimit : 0))
                end.strOutput = m_output.read(kToolOutputLimit).toStdString();
            m_fnEnded(end);
        }
        deleteLater();
    }

    QProcess m_process;
    QTemporaryFile m_output;
    ToolEndHandler m_fnEnded;
    QPointer<QObject> m_pContext;
    bool m_bHasContext;
};

// The program's absolute path, or the error code that explains why there is none.
QString ResolveProgram(const std::string& command, int& nError)
{
    const QString program = QString::fromStdString(command);
    if (program.isEmpty()) {
        nError = ERROR_FILE_NOT_FOUND;
        return QString();
    }
    if (!program.contains(u'/')) {
        const QString found = QStandardPaths::findExecutable(program);
        if (found.isEmpty())
            nError = ERROR_FILE_NOT_FOUND;
        return found;
    }
    const QFileInfo info(program);
    if (!info.exists()) {
        nError = ERROR_FILE_NOT_FOUND;
        return QString();
    }
    if (info.isDir() || !info.isExecutable()) {
        nError = ERROR_ACCESS_DENIED;
        return QString();
    }
    return info.absoluteFilePath();
}
}

bool LaunchTool(const std::string& command, const std::vector<std::string>& arguments,
                const std::string& directory, int& nError, ToolEndHandler fnEnded, QObject* pContext)
{
    nError = 0;
    const QString program = ResolveProgram(command, nError);
    if (program.isEmpty())
        return false;

    QString workDir;
    if (!directory.empty()) {
        const QFileInfo info(QString::fromStdString(directory));
        if (!info.isDir()) {
            nError = ERROR_DIRECTORY;
            return false;
        }
        workDir = info.absoluteFilePath();
    }

    QStringList args;
    args.reserve(qsizetype(arguments.size()));
    for (const std::string& arg : arguments)
        args.append(BytesToDisplay(arg));

    auto* pRun = new CToolRun(std::move(fnEnded), pContext);
    QString strError;
    if (!pRun->Start(program, args, workDir, strError)) {
        delete pRun;
        // The checks above passed, so this is a race with the file system or a refusal.
        nError = strError.startsWith(QLatin1String("chdir:")) ? ERROR_DIRECTORY : ERROR_GEN_FAILURE;
        return false;
    }
    return true;
}
