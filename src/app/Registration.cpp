// Writing the registration file atomically, so a debugger reading it never sees half a file.
#include "app/Registration.h"
#include <QDir>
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
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        *pError = QStringLiteral("cannot write %1: %2").arg(file, out.errorString());
        return false;
    }
    const QString text = QStringLiteral("path=%1\nprotocol=%2\n")
        .arg(QFileInfo(strExecutable).absoluteFilePath()).arg(PERLSCOPE_PROTOCOL);
    out.write(text.toUtf8());
    if (!out.commit()) {
        *pError = QStringLiteral("cannot write %1: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}
