// Writing the registration file atomically, so a debugger reading it never sees half a file,
// and only when it does not already say what it would be written with.
#include "app/Registration.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString RegistrationFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
         + QStringLiteral("/perlscope/server");
}

bool WriteRegistration(const QString& strExecutable, QString* pError)
{
    const QString file = RegistrationFile();
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        *pError = QStringLiteral("cannot create the directory of %1").arg(file);
        return false;
    }
    const QByteArray text = QStringLiteral("path=%1\nprotocol=%2\n")
        .arg(QFileInfo(strExecutable).absoluteFilePath()).arg(PERLSCOPE_PROTOCOL).toUtf8();
    // A file that already says so is left alone: the atomic write syncs to disk, which would
    // hold up every start by milliseconds on a busy disk.
    QFile current(file);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == text)
        return true;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        *pError = QStringLiteral("cannot write %1: %2").arg(file, out.errorString());
        return false;
    }
    out.write(text);
    if (!out.commit()) {
        *pError = QStringLiteral("cannot write %1: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}
