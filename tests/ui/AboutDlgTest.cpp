// CAboutDlg: the version line hidden without Ctrl and shown with it, its help topic, and the
// version parts read from the build's version text.
#include "ui/AboutDlg.h"
#include "UiTestSupport.h"
#include <QLabel>
#include <QTest>

namespace {
// Holds Ctrl down (as far as the application knows) while it lives.
struct CtrlHeld {
    QWidget w;
    CtrlHeld() { QTest::keyPress(&w, Qt::Key_Control, Qt::ControlModifier); }
    ~CtrlHeld() { QTest::keyRelease(&w, Qt::Key_Control, Qt::NoModifier); }
};

void DoubleClickPicture(CAboutDlg& d)
{
    QWidget* picture = d.GetDlgItem(CAboutDlg::IDC_PICTURE);
    QTest::mouseDClick(picture, Qt::LeftButton, Qt::NoModifier, picture->rect().center());
}
}

TEST(AboutDlgTest, WithoutCtrlTheVersionLineStaysHiddenAndThePictureDoesNothing)
{
    HelpRecorder help;
    CAboutDlg d;
    d.show();
    EXPECT_FALSE(d.GetDlgItem(CAboutDlg::IDC_VERSION)->isVisible());
    DoubleClickPicture(d);
    EXPECT_TRUE(help.m_anchors.isEmpty());
}

TEST(AboutDlgTest, WithCtrlTheVersionLineShowsTheBuildsVersionAndThePictureOpensItsTopic)
{
    HelpRecorder help;
    CAboutDlg d;
    {
        CtrlHeld ctrl;
        d.show();
    }
    auto* version = static_cast<QLabel*>(d.GetDlgItem(CAboutDlg::IDC_VERSION));
    EXPECT_TRUE(version->isVisible());
    int v[4];
    ASSERT_TRUE(CAboutDlg::ParseVersion(PERLSCOPE_VERSION, v[0], v[1], v[2], v[3]));
    EXPECT_EQ(version->text(), QStringLiteral("Version %1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]));
    DoubleClickPicture(d);
    EXPECT_EQ(help.m_anchors, QStringList({"ctxffffff"}));
    QTest::mouseDClick(&d, Qt::LeftButton, Qt::NoModifier, QPoint(d.width() - 3, d.height() - 3));
    EXPECT_EQ(help.m_anchors.size(), 1) << "a double-click away from the picture";
}

TEST(AboutDlgTest, VersionTextsThatCannotBeReadGiveOneZeroZeroZero)
{
    struct Case {
        const char* text;
        bool ok;
        int v[4];
    };
    const Case cases[] = {
        {"0.1.0", true, {0, 1, 0, 0}},
        {"2.5.7.1234", true, {2, 5, 7, 1234}},
        {"3", true, {3, 0, 0, 0}},
        {"1.2.3.4.5", false, {1, 0, 0, 0}},
        {"1.x", false, {1, 0, 0, 0}},
        {"", false, {1, 0, 0, 0}},
        {"70000.1", false, {1, 0, 0, 0}},
        {nullptr, false, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        int v[4] = {-1, -1, -1, -1};
        EXPECT_EQ(CAboutDlg::ParseVersion(c.text, v[0], v[1], v[2], v[3]), c.ok) << (c.text ? c.text : "null");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v[i], c.v[i]) << (c.text ? c.text : "null") << " part " << i;
    }
}
