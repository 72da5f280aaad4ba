// LaunchTool: checks the program and the working directory first, so that the user gets a
// precise message, then starts the program detached through QProcess (no shell involved).
#include "tools/LaunchTool.h"
#include "platform/StringTable.h"
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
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
                const std::string& directory, int& nError)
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

    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        // The checks above passed, so this is a race with the file system or a refusal.
        nError = process.errorString().startsWith(QLatin1String("chdir:")) ? ERROR_DIRECTORY
                                                                            : ERROR_GEN_FAILURE;
        return false;
    }
    return true;
}
