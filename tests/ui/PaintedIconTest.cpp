// PaintedIcon: pixmaps drawn at the device pixels asked for (sharp edges at 1x, 1.5x and 2x, not
// a 1x image scaled), the greyed disabled mode, and the list-editing images made with it.
#include "ui/Bitmaps.h"
#include "ui/PaintedIcon.h"
#include "UiTestSupport.h"
#include <QImage>
#include <QPainter>

namespace {
// A 16 x 16 icon whose left half is solid red.
QIcon HalfRed()
{
    return PaintedIcon(QSize(16, 16), [](QPainter& p) { p.fillRect(QRectF(0, 0, 8, 16), Qt::red); });
}
}

TEST(PaintedIconTest, PixmapsAreDrawnAtTheirDevicePixels)
{
    for (const qreal dpr : {1.0, 1.5, 2.0}) {
        const QPixmap pm = HalfRed().pixmap(QSize(16, 16), dpr);
        ASSERT_EQ(pm.size(), QSize(16, 16) * dpr) << dpr;
        EXPECT_EQ(pm.deviceIndependentSize(), QSizeF(16, 16)) << dpr;
        const QImage img = pm.toImage();
        const int edge = int(8 * dpr);   // the first device pixel right of the red half
        for (const int y : {0, int(8 * dpr), pm.height() - 1}) {
            EXPECT_EQ(img.pixelColor(edge - 1, y), QColor(Qt::red)) << dpr << ", row " << y;
            EXPECT_EQ(img.pixelColor(edge, y).alpha(), 0) << dpr << ", row " << y << ": a sharp edge";
        }
    }
}

TEST(PaintedIconTest, DisabledIsGreyedAndEmptyIconsAreNull)
{
    const QImage normal = HalfRed().pixmap(QSize(16, 16), 1.0, QIcon::Normal).toImage();
    const QImage disabled = HalfRed().pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
    EXPECT_NE(disabled.pixelColor(2, 2), normal.pixelColor(2, 2));
    EXPECT_EQ(disabled.pixelColor(12, 2).alpha(), 0);
    EXPECT_TRUE(PaintedIcon(QSize(), [](QPainter&) {}).isNull());
    EXPECT_TRUE(PaintedIcon(QSize(16, 16), nullptr).isNull());
}

// The list-editing images stay sharp at twice the pixel density: 28 device pixels for 14.
TEST(PaintedIconTest, ListEditingImagesHaveFullResolutionAtTwice)
{
    for (int i = 0; i < 5; ++i) {
        const QIcon icon = LoadBitmapImage(IDB_LISTEDIT, i);
        ASSERT_FALSE(icon.isNull()) << i;
        const QImage img = icon.pixmap(QSize(14, 14), 2.0).toImage();
        EXPECT_EQ(img.size(), QSize(28, 28)) << i;
        int nOpaque = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                nOpaque += img.pixelColor(x, y).alpha() == 255;
        EXPECT_GT(nOpaque, 20) << i << ": the image is drawn";
    }
    EXPECT_TRUE(LoadBitmapImage(IDB_LISTEDIT, 5).isNull());
    EXPECT_TRUE(LoadBitmapImage(IDB_LISTEDIT + 1, 0).isNull());
}
