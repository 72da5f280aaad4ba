// The paint box (with and without its edge) and the tool-bar strip (button size, the bar laid
// out at the right end once the strip takes its font, mouse transparency, text).
#include "platform/SysColor.h"
#include "views/Drawing.h"
#include "views/PaintBox.h"
#include "views/ToolBarBox.h"
#include "ViewTestSupport.h"
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
class Box : public CPaintBox {
public:
    using CPaintBox::CPaintBox;
    void DrawContent(CDC& dc, const RECT& rect) override
    {
        content = rect;
        dc.FillSolidRect(rect, RGB(0, 0, 255));
    }
    RECT content;
};
}

TEST(PaintBox, EdgeStyleDecidesWhatTheContentGets)
{
    struct Case {
        const char* name;
        uint32_t style;
        RECT content;
    } cases[] = {
        {"no edge: the whole client area", 0, {0, 0, 50, 30}},
        {"sunken edge: the inside", PBS_SUNKEN, {2, 2, 48, 28}},
    };
    for (const Case& c : cases) {
        Box box(nullptr, c.style);
        box.resize(50, 30);
        const QImage img = box.grab().toImage();
        EXPECT_TRUE(box.content == c.content) << c.name;
        EXPECT_EQ(SameColor(img.pixelColor(0, 0), Qt::blue), c.style == 0) << c.name;
        EXPECT_TRUE(SameColor(img.pixelColor(25, 15), Qt::blue)) << c.name;
    }
    CPaintBox plain;
    plain.resize(20, 20);
    EXPECT_TRUE(SameColor(plain.grab().toImage().pixelColor(10, 10), ToQColor(SysColor(COLOR_WINDOW))));
}

TEST(ToolBarBox, ButtonSizeLayoutAndTransparency)
{
    QWidget parent;
    QFont f = TestFont();
    f.setPixelSize(17);
    parent.setFont(f);
    parent.resize(300, 100);
    CToolBarBox strip(&parent);
    strip.setGeometry(10, 20, 200, 24);
    EXPECT_EQ(strip.GetButtonSize(), QSize(22, 22));

    QToolBar bar(&parent);
    bar.setIconSize(QSize(16, 16));
    bar.addAction("a");
    bar.addAction("b");
    strip.SetToolBar(&bar);
    EXPECT_FALSE(strip.IsInitialised());
    EXPECT_TRUE(strip.GetButtonArea() == RECT()) << "no layout before initialisation";
    strip.ensurePolished();
    ASSERT_TRUE(strip.IsInitialised());
    EXPECT_EQ(bar.property(kToolBarStyleProperty).toUInt() & 1u, 1u);

    const RECT area = strip.GetButtonArea();
    EXPECT_EQ(area.right, 200 - 2) << "2 pixels from the right edge";
    EXPECT_LE(std::abs((area.top + area.bottom) - 24), 1) << "vertically centred";
    // The buttons land on the area, in the parent's coordinates.
    QWidget* first = bar.widgetForAction(bar.actions().front());
    QWidget* last = bar.widgetForAction(bar.actions().back());
    EXPECT_EQ(bar.mapTo(&parent, first->geometry().topLeft()), QPoint(10 + area.left, 20 + area.top));
    EXPECT_EQ(bar.mapTo(&parent, last->geometry().bottomRight()) + QPoint(1, 1),
              QPoint(10 + area.right, 20 + area.bottom));

    EXPECT_TRUE(strip.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(ToolBarBox, PaintsBorderFaceAndText)
{
    QWidget parent;
    parent.setFont(TestFont());
    CToolBarBox strip(&parent);
    strip.setGeometry(0, 0, 120, 24);
    strip.ensurePolished();
    const QImage empty = strip.grab().toImage();
    EXPECT_TRUE(SameColor(empty.pixelColor(0, 0), parent.palette().color(QPalette::Dark)));
    EXPECT_TRUE(SameColor(empty.pixelColor(60, 12), ToQColor(SysColor(COLOR_BTNFACE))));
    strip.setWindowTitle("Tools");
    const QImage text = strip.grab().toImage();
    EXPECT_TRUE(AnyPixel(text, QRect(3, 1, 50, 22), [&](QColor c) { return !SameColor(c, ToQColor(SysColor(COLOR_BTNFACE))); }));
}
