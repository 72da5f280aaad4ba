// Opening the manual in the desktop's browser: when that cannot happen (no opener, or an opener
// that fails because no browser is set up), the user is told where the manual is.
#include "UiTestSupport.h"
#include "channel/PumpUntil.h"
#include "platform/MessagePump.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>

namespace {
// PATH holds only dir while it lives, so that the opener is the one the test puts there.
class PathScope {
public:
    explicit PathScope(const QString& dir) : m_old(qgetenv("PATH")) { qputenv("PATH", dir.toLocal8Bit()); }
    ~PathScope() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

void WriteOpener(const QString& dir, int nExit, const QString& strLog)
{
    QFile f(dir + "/xdg-open");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n").arg(strLog).arg(nExit).toLocal8Bit());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}

TEST(Help, TheManualOpensOrTheUserIsToldWhereItIs)
{
    const QString manual = HelpIndexFile();
    ASSERT_FALSE(manual.isEmpty());
    struct Case {
        const char* name;
        int nExit;          // the opener's exit status; -1: there is no opener
        bool bToldNoBrowser;
    } cases[] = {
        {"an opener that shows the page", 0, false},
        {"an opener without a browser to use", 3, true},
        {"no opener at all", -1, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir bin;
        const QString log = bin.filePath("opened");
        if (c.nExit >= 0)
            WriteOpener(bin.path(), c.nExit, log);
        PathScope path(bin.path());
        UiRecorder ui;
        AfxWinHelp(0, HELP_FINDER);
        if (c.nExit >= 0)
            ASSERT_TRUE(PumpUntil([&] { return QFile::exists(log) && (!c.bToldNoBrowser || !ui.m_boxes.isEmpty()); }))
                << c.name;
        else
            PumpMessages();
        if (c.nExit >= 0) {
            QFile opened(log);
            ASSERT_TRUE(opened.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_TRUE(opened.readAll().contains(QUrl::fromLocalFile(manual).toEncoded())) << c.name;
        }
        if (c.bToldNoBrowser) {
            ASSERT_EQ(ui.m_boxes.size(), 1) << c.name;
            EXPECT_TRUE(ui.m_boxes[0].contains(manual)) << c.name;
        } else {
            // Once the opener has ended and been cleaned up, nothing more may come.
            EXPECT_TRUE(PumpUntil([] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); }));
            PumpMessages();
            EXPECT_TRUE(ui.m_boxes.isEmpty()) << c.name;
        }
    }
}
