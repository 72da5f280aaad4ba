// CRunSettings: the script's key path, the argument line in both directions, and the checks of
// the environment lines.
#include "settings/RunSettings.h"
#include <QDir>
#include <QProcess>
#include <algorithm>

// Compares the fields as stored, not the script they resolve to: two settings with the same
// ScriptPath differ when the program or directory is spelled differently.
bool CRunSettings::operator==(const CRunSettings& o) const
{
    return strProgram == o.strProgram && arguments == o.arguments && strDirectory == o.strDirectory
        && environment == o.environment && strPerl == o.strPerl && includeDirs == o.includeDirs;
}

QString CRunSettings::ScriptPath() const
{
    if (strProgram.isEmpty())
        return QString();
    // absoluteFilePath leaves an absolute program as it is and puts a relative one under base;
    // cleanPath then folds the dots, so "../t/a.pl" in "/home/u" gives "/home/t/a.pl".
    const QDir base(strDirectory.isEmpty() ? QDir::currentPath() : strDirectory);
    return QDir::cleanPath(base.absoluteFilePath(strProgram));
}

QStringList CRunSettings::BadEnvironmentLines() const
{
    QStringList bad;
    for (const QString& line : environment)
        if (!line.trimmed().isEmpty() && !IsEnvironmentLine(line))
            bad << line;
    return bad;
}

QStringList CRunSettings::SplitArguments(const QString& strLine)
{
    return QProcess::splitCommand(strLine);
}

QString CRunSettings::JoinArguments(const QStringList& words)
{
    QStringList quoted;
    for (const QString& word : words) {
        const bool bPlain = !word.isEmpty()
            && std::none_of(word.begin(), word.end(), [](QChar c) { return c.isSpace() || c == u'"'; });
        if (bPlain) {
            quoted << word;
        } else {
            QString inner = word;
            // The word say "hi" becomes "say """hi"""": three quotes for the literal one, inside
            // the pair that groups the blank.
            inner.replace(u'"', QStringLiteral("\"\"\""));
            quoted << u'"' + inner + u'"';
        }
    }
    return quoted.join(u' ');
}

bool CRunSettings::IsEnvironmentLine(const QString& strLine)
{
    const qsizetype nEquals = strLine.indexOf(u'=');
    // Covers both a line without '=' (-1) and an empty name (0). Later '=' signs belong to the
    // value.
    if (nEquals <= 0)
        return false;
    for (qsizetype i = 0; i < nEquals; ++i) {
        const char16_t c = strLine[i].unicode();
        const bool bLetter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        // A digit passes after the first position: A1=x is accepted, 1A=x is not.
        if (!bLetter && !(i > 0 && c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}
