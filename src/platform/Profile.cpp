// The profile on QSettings in INI format. One QSettings object per process, recreated when the
// file changes; section names become INI groups. A profile file it creates is 0600 and a
// folder it creates for one 0700, whatever the umask.
#include "platform/Profile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {
std::string g_file;
std::unique_ptr<QSettings> g_settings;

// The profile holds watch expressions, find texts and tool command lines: only its owner may
// read it, whatever the umask.
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerDir = kOwnerFile | QFile::ExeOwner;

// Creates each missing folder of path with mode 0700; folders that exist keep their mode.
void MakeOwnerPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return;
    MakeOwnerPath(info.absolutePath());
    QDir().mkdir(path, kOwnerDir);
}

// A missing profile file is created empty with mode 0600 before QSettings first writes it:
// QSettings rewrites through a new file and a rename, and that new file takes the mode of the
// one it replaces (a file the user chose a mode for keeps it).
void CreateOwnerFile(const QString& file)
{
    QFile f(file);
    if (!f.exists())
        f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile);
}

std::string DefaultFile()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (dir + QStringLiteral("/perlscope/perlscope.ini")).toStdString();
}

QSettings& Settings()
{
    if (!g_settings) {
        const QString file = QString::fromStdString(g_file.empty() ? DefaultFile() : g_file);
        MakeOwnerPath(QFileInfo(file).absolutePath());
        CreateOwnerFile(file);
        g_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    return *g_settings;
}

QString KeyOf(const std::string& section, const std::string& key)
{
    return QString::fromStdString(section) + u'/' + QString::fromStdString(key);
}
}

namespace Profile {
std::string GetFile() { return g_file.empty() ? DefaultFile() : g_file; }

void SetFile(const std::string& path)
{
    if (g_settings)
        g_settings->sync();
    g_settings.reset();
    g_file = path;
}

int GetInt(const std::string& section, const std::string& key, int nDefault)
{
    QVariant v = Settings().value(KeyOf(section, key));
    if (!v.isValid())
        return nDefault;
    bool ok = false;
    int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : nDefault;
}

std::string GetString(const std::string& section, const std::string& key, const std::string& strDefault)
{
    QVariant v = Settings().value(KeyOf(section, key));
    if (!v.isValid())
        return strDefault;
    // A hand-written unquoted "a,b" reads back as a list; join it back into its text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',').toStdString();
    return v.toString().toStdString();
}

bool WriteInt(const std::string& section, const std::string& key, int nValue)
{
    Settings().setValue(KeyOf(section, key), nValue);
    return Settings().status() == QSettings::NoError;
}

bool WriteString(const std::string& section, const std::string& key, const std::string& strValue)
{
    Settings().setValue(KeyOf(section, key), QString::fromStdString(strValue));
    return Settings().status() == QSettings::NoError;
}

bool HasKey(const std::string& section, const std::string& key)
{
    return Settings().contains(KeyOf(section, key));
}

void RemoveKey(const std::string& section, const std::string& key) { Settings().remove(KeyOf(section, key)); }

void RemoveSection(const std::string& section) { Settings().remove(QString::fromStdString(section)); }

void DeleteAll() { Settings().clear(); }

void Flush() { Settings().sync(); }
}
