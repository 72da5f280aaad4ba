// The panel controls: the paint box with and without its edge, and the tool-bar strip (its
// border, face and text, the button area left unpainted, the bar laid out in its own parent's
// coordinates once the strip takes its font, and mouse input passing through the strip).
#include "platform/SysColor.h"
#include "ui/CmdToolBar.h"
#include "ui/PaintBox.h"
#include "ui/ToolBarBox.h"
#include "UiTestSupport.h"
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

namespace {
class Box : public CPaintBox {
public:
    void DrawContent(QPainter& p, const QRect& rect) override
    {
        m_content = rect;
        p.fillRect(rect, Qt::blue);
    }
    QRect m_content;
};

// How many pixels of rc have a colour other than c.
int PixelsNotOf(const QImage& img, const QRect& rc, const QColor& c)
{
    int n = 0;
    for (int y = rc.top(); y <= rc.bottom(); ++y)
        for (int x = rc.left(); x <= rc.right(); ++x)
            n += img.pixelColor(x, y).rgb() != c.rgb();
    return n;
}

// Records the mouse presses, moves and releases it gets, with their positions.
class MouseLog : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<std::string> m_events;

protected:
    void mousePressEvent(QMouseEvent* e) override { Log("press", e); }
    void mouseMoveEvent(QMouseEvent* e) override { Log("move", e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Log("release", e); }

private:
    void Log(const char* what, QMouseEvent* e)
    {
        const QPoint p = e->position().toPoint();
        m_events.push_back(std::string(what) + " " + std::to_string(p.x()) + "," + std::to_string(p.y()));
    }
};

// Two 22 x 22 buttons.
void AddTwoButtons(CCmdToolBar& bar)
{
    const int commands[] = {1, 2};
    bar.SetButtons(commands, nullptr, 2, 0, 14, 14, 22, 22);
}
}

TEST(PaintBoxTest, TheEdgeStyleDecidesTheEdgeAndWhatTheContentGets)
{
    struct Case {
        const char* name;
        unsigned style;
        QRect content;
    } cases[] = {
        {"no edge: the whole client area", 0, QRect(0, 0, 50, 30)},
        {"sunken edge: the inside", CPaintBox::PBS_EDGE, QRect(2, 2, 46, 26)},
    };
    for (const Case& c : cases) {
        Box box;
        box.SetBoxStyle(c.style);
        box.resize(50, 30);
        const QImage img = box.grab().toImage();
        EXPECT_EQ(box.m_content, c.content) << c.name;
        EXPECT_EQ(PixelsNotOf(img, c.content, Qt::blue), 0) << c.name;
        if (c.style == 0)
            continue;
        // Sunken: dark above and left, light below and right, the shadow inside that.
        const QPalette& pal = box.palette();
        EXPECT_EQ(img.pixel(0, 0), pal.color(QPalette::Dark).rgb()) << c.name;
        EXPECT_EQ(img.pixel(1, 1), pal.color(QPalette::Shadow).rgb()) << c.name;
        EXPECT_EQ(img.pixel(49, 29), pal.color(QPalette::Light).rgb()) << c.name;
    }
    CPaintBox plain;
    plain.resize(20, 20);
    EXPECT_EQ(PixelsNotOf(plain.grab().toImage(), QRect(0, 0, 20, 20), ToQColor(SysColor(COLOR_WINDOW))), 0)
        << "the default content is the window colour";
}

TEST(ToolBarBoxTest, ABarInTheParentIsLaidOutInTheParentsCoordinatesOnceTheStripIsPolished)
{
    QWidget parent;
    parent.resize(300, 100);
    CToolBarBox strip(&parent);
    strip.setGeometry(10, 20, 200, 24);
    EXPECT_EQ(strip.GetButtonSize(), QSize(22, 22));
    CCmdToolBar bar(&parent);
    AddTwoButtons(bar);
    strip.SetToolBar(&bar);
    EXPECT_FALSE(strip.IsInitialised());
    EXPECT_TRUE(strip.GetButtonArea().isEmpty()) << "no layout before initialisation";

    strip.ensurePolished();
    ASSERT_TRUE(strip.IsInitialised());
    EXPECT_TRUE(bar.m_nFlags & CCmdToolBar::CTF_SPANONLY);
    const QRect area(200 - 2 - 44, 1, 44, 22);   // 2 pixels from the right, centred
    EXPECT_EQ(strip.GetButtonArea(), area);
    const auto buttonsInParent = [&] {
        return QRect(bar.mapTo(&parent, bar.GetItemRect(0).topLeft()),
                     bar.mapTo(&parent, bar.GetItemRect(1).bottomRight()));
    };
    EXPECT_EQ(buttonsInParent(), area.translated(10, 20));

    parent.show();
    strip.move(30, 50);
    EXPECT_EQ(buttonsInParent(), area.translated(30, 50)) << "the buttons follow the strip";
}

TEST(ToolBarBoxTest, PaintsBorderFaceAndTextInTheParentsFontAndLeavesTheButtonsAlone)
{
    struct Strip : CToolBarBox {
        using CToolBarBox::CToolBarBox;
        void DrawContent(QPainter& p, const QRect& rect) override
        {
            m_clip = p.clipRegion();
            CToolBarBox::DrawContent(p, rect);
        }
        QRegion m_clip;
    };
    QWidget parent;
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(18);
    parent.setFont(big);
    Strip strip(&parent);
    QFont small = big;
    small.setPixelSize(6);
    strip.setFont(small);
    strip.setGeometry(0, 0, 160, 24);
    strip.ensurePolished();
    const QColor face = ToQColor(SysColor(COLOR_BTNFACE));
    QImage img = strip.grab().toImage();
    EXPECT_EQ(img.pixel(0, 0), parent.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(img.pixel(159, 23), parent.palette().color(QPalette::Light).rgb());
    EXPECT_EQ(PixelsNotOf(img, QRect(1, 1, 158, 22), face), 0) << "no text, no bar: all face";

    strip.setWindowTitle("Tools");
    img = strip.grab().toImage();
    int top = 24, bottom = -1;
    for (int y = 1; y < 23; ++y) {
        if (PixelsNotOf(img, QRect(3, y, 100, 1), face) > 0) {
            top = std::min(top, y);
            bottom = y;
        }
    }
    ASSERT_GE(bottom, 0) << "the text is drawn";
    EXPECT_GT(bottom - top, 8) << "in the parent's 18-pixel font, not the strip's own 6-pixel one";
    EXPECT_LT(std::abs((top + bottom) - 23), 4) << "vertically centred";

    CCmdToolBar bar(&parent);
    AddTwoButtons(bar);
    strip.SetToolBar(&bar);
    strip.grab();
    const QRect area = strip.GetButtonArea();
    ASSERT_FALSE(area.isEmpty());
    EXPECT_FALSE(strip.m_clip.intersects(area)) << "the strip does not paint over the buttons";
    EXPECT_TRUE(strip.m_clip.contains(QPoint(5, 12)));
}

TEST(ToolBarBoxTest, MouseInputOnTheStripGoesToWhatIsUnderItButTheBarKeepsItsOwn)
{
    MouseLog window;
    window.resize(300, 120);
    auto* under = new MouseLog(&window);   // created first: below the strip's upper part
    under->setGeometry(5, 10, 250, 25);
    auto* strip = new CToolBarBox(&window);
    strip->setGeometry(10, 20, 200, 24);
    auto* bar = new CCmdToolBar(strip);
    const int commands[] = {1, 0, 2};   // a separator between two buttons
    bar->SetButtons(commands, nullptr, 3, 0, 14, 14, 22, 22);
    strip->SetToolBar(bar);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWindow* w = window.windowHandle();

    // Over the strip's text with the under widget there: a drag that ends on the bar stays with
    // the widget that took the press (Qt moves the pointer to the release point first).
    const QPoint overBar = bar->mapTo(&window, bar->GetItemRect(0).center());
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(15, 25));
    QTest::mouseMove(w, QPoint(40, 30));
    QTest::mouseRelease(w, Qt::LeftButton, {}, overBar);
    const QPoint releaseAt = overBar - QPoint(5, 10);
    const std::string at = " " + std::to_string(releaseAt.x()) + "," + std::to_string(releaseAt.y());
    EXPECT_EQ(under->m_events, (std::vector<std::string>{"press 10,15", "move 35,20", "move" + at, "release" + at}));
    EXPECT_TRUE(window.m_events.empty()) << "taken by the under widget, so not passed on";

    // Over the strip where nothing lies under it: the parent takes it, once.
    under->m_events.clear();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(130, 40));
    EXPECT_TRUE(under->m_events.empty());
    EXPECT_EQ(window.m_events, (std::vector<std::string>{"press 130,40", "release 130,40"}));

    // Over a button of the hosted bar: the button gets the click.
    window.m_events.clear();
    QSignalSpy clicked(bar->GetButton(2), &QToolButton::clicked);
    QTest::mouseClick(w, Qt::LeftButton, {}, bar->GetButton(2)->mapTo(&window, QPoint(11, 11)));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(under->m_events.empty());
    EXPECT_TRUE(window.m_events.empty());

    // Over the bar's separator, above the under widget: the bar is not the strip's own area, so
    // what the bar leaves goes up to the parent as usual, not to the widget under the strip.
    const QPoint overSeparator = bar->mapTo(&window, bar->GetItemRect(1).center());
    ASSERT_TRUE(under->geometry().contains(overSeparator));
    QTest::mouseClick(w, Qt::LeftButton, {}, overSeparator);
    EXPECT_TRUE(under->m_events.empty());
    EXPECT_EQ(window.m_events.size(), 2u);
}
