// The profile on QSettings in INI format. One QSettings object per process, recreated when the
// file changes; section names become INI groups.
#include "platform/Profile.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {
std::string g_file;
std::unique_ptr<QSettings> g_settings;

std::string DefaultFile()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (dir + QStringLiteral("/perlscope/perlscope.ini")).toStdString();
}

QSettings& Settings()
{
    if (!g_settings) {
        const std::string file = g_file.empty() ? DefaultFile() : g_file;
        QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
        g_settings = std::make_unique<QSettings>(QString::fromStdString(file), QSettings::IniFormat);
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
