// Finding the manual and its anchors, and opening it.
#include "ui/Help.h"
#include "platform/StringTable.h"
#include "ui/MessageBox.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
std::function<void(const QUrl&)> g_hook;
constexpr UINT IDS_NO_MANUAL = 50100;
constexpr UINT IDS_NO_BROWSER = 50101;
constexpr char kOpener[] = "xdg-open";   // the desktop's way to show a page in its browser

// Says that no browser could show the page, and where the manual is, so it can be opened by hand.
void TellNoBrowser(const QUrl& url)
{
    AfxMessageBox(FormatString1(IDS_NO_BROWSER, url.toLocalFile()), MB_ICONEXCLAMATION, IDS_NO_BROWSER);
}

// Shows the page with the desktop's opener, without waiting for it; when there is none, or it
// ends with an error (no browser is set up), the user is told.
void OpenInBrowser(const QUrl& url)
{
    const QString opener = QStandardPaths::findExecutable(QString::fromLatin1(kOpener));
    if (opener.isEmpty()) {
        TellNoBrowser(url);
        return;
    }
    auto* pProcess = new QProcess(QCoreApplication::instance());
    pProcess->setProgram(opener);
    pProcess->setArguments({url.toString()});
    pProcess->setStandardOutputFile(QProcess::nullDevice());
    pProcess->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(pProcess, &QProcess::finished, pProcess, [pProcess, url](int nCode, QProcess::ExitStatus status) {
        if (nCode != 0 || status != QProcess::NormalExit)
            TellNoBrowser(url);
        pProcess->deleteLater();
    });
    QObject::connect(pProcess, &QProcess::errorOccurred, pProcess, [pProcess, url](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        TellNoBrowser(url);
        pProcess->deleteLater();
    });
    pProcess->start();
}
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
    else if (!url.isValid())
        AfxMessageBox(IDS_NO_MANUAL, MB_ICONEXCLAMATION);
    else
        OpenInBrowser(url);
}
