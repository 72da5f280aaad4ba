// Finding the manual and its anchors, and opening it.
#include "ui/Help.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>

namespace {
std::function<void(const QUrl&)> g_hook;
}

void SetHelpHook(std::function<void(const QUrl&)> hook) { g_hook = std::move(hook); }

QString HelpIndexFile()
{
    const QString app = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        app + QStringLiteral("/docs/index.html"),
        app + QStringLiteral("/../share/perlscope/docs/index.html"),
        QStringLiteral(PERLSCOPE_DATADIR "/docs/index.html"),
        app + QStringLiteral("/../docs/index.html"),
        QStringLiteral(PERLSCOPE_SOURCE_TREE "/docs/index.html"),   // a build tree anywhere
    };
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile())
            return QFileInfo(c).canonicalFilePath();
    return QString();
}

QUrl HelpUrlFor(uint32_t dwContext)
{
    const QString index = HelpIndexFile();
    if (index.isEmpty())
        return QUrl();
    QUrl url = QUrl::fromLocalFile(index);
    if (dwContext == 0)
        return url;
    const QString anchor = QStringLiteral("ctx%1").arg(dwContext, 0, 16);
    QFile f(index);
    if (f.open(QIODevice::ReadOnly)
        && f.readAll().contains(QStringLiteral("id=\"%1\"").arg(anchor).toLatin1()))
        url.setFragment(anchor);
    return url;
}

void AfxWinHelp(uint32_t dwData, UINT nCmd)
{
    if (nCmd == HELP_CONTEXT)
        nCmd = HELP_CONTEXTPOPUP;
    else if (nCmd == 3803)
        nCmd = HELP_CONTEXT;
    if ((dwData >> 16) == 2 && (dwData & 0xFFFF) == 128) {
        dwData = 0;
        nCmd = HELP_FINDER;
    }
    const QUrl url = HelpUrlFor(nCmd == HELP_FINDER ? 0 : dwData);
    if (g_hook)
        g_hook(url);
    else if (url.isValid())
        QDesktopServices::openUrl(url);
}
