// The margin marks of breakpoints as the image list draws them: the armed disc is filled, the
// pending and refused rings are hollow (red), the disabled ring is grey, and the refused one
// carries a cross through its middle; the pixmaps the list keeps draw what the icons paint.
#include "views/ImageList.h"
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {
QImage Drawn(int nMark)
{
    const CImageList& list = GetMarkImageList();
    QImage img(list.GetImageSize(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    list.Draw(p, nMark, QRect(QPoint(0, 0), list.GetImageSize()));
    return img;
}
bool IsRed(QColor c) { return c.alpha() > 200 && c.red() > 180 && c.green() < 110 && c.blue() < 110; }
bool IsGrey(QColor c)
{
    return c.alpha() > 100 && std::abs(c.red() - c.green()) < 20 && std::abs(c.green() - c.blue()) < 20
        && c.red() > 90 && c.red() < 200;
}
bool Any(const QImage& img, bool (*pred)(QColor))
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (pred(img.pixelColor(x, y)))
                return true;
    return false;
}
}

TEST(MarkImages, BreakpointStatesLookApart)
{
    const QPoint centre(11, 8);   // the discs' and rings' middle in the 20 x 16 image
    const QImage armed = Drawn(MARK_BREAKPOINT), pending = Drawn(MARK_PENDING_BREAKPOINT),
                 disabled = Drawn(MARK_DISABLED_BREAKPOINT), refused = Drawn(MARK_REFUSED_BREAKPOINT);
    EXPECT_TRUE(IsRed(armed.pixelColor(centre))) << "the armed disc is filled";
    EXPECT_TRUE(Any(pending, IsRed));
    EXPECT_EQ(pending.pixelColor(centre).alpha(), 0) << "the pending ring is hollow";
    EXPECT_TRUE(Any(disabled, IsGrey));
    EXPECT_FALSE(Any(disabled, IsRed)) << "a disabled breakpoint is not red";
    EXPECT_EQ(disabled.pixelColor(centre).alpha(), 0);
    EXPECT_TRUE(Any(refused, IsRed));
    EXPECT_GT(refused.pixelColor(centre).alpha(), 200) << "the cross goes through the middle";
}

// The list keeps the pixmap it drew for the next image of that size: drawn at the full size, at
// a smaller one and at the full size again, in both modes, it draws what the icon paints itself.
TEST(MarkImages, KeptPixmapsDrawWhatTheIconPaints)
{
    const QIcon icon(QStringLiteral(":/icons/mark-breakpoint.svg"));
    const CImageList list(QSize(20, 16), {icon, icon}, {QIcon::Normal, QIcon::Disabled});
    auto image = [](const std::function<void(QPainter&, const QRect&)>& draw, const QSize& size) {
        QImage img(QSize(20, 16), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        draw(p, QRect(QPoint(0, 2), size));
        return img;
    };
    for (const QSize size : {QSize(20, 16), QSize(20, 10), QSize(20, 16)})
        for (int i = 0; i < 2; ++i) {
            const QIcon::Mode mode = i == 0 ? QIcon::Normal : QIcon::Disabled;
            const QImage drawn = image([&](QPainter& p, const QRect& rc) { list.Draw(p, i, rc); }, size);
            EXPECT_EQ(drawn, image([&](QPainter& p, const QRect& rc) { icon.paint(&p, rc, Qt::AlignCenter, mode); },
                                   size))
                << size.height() << " pixels high, mode " << i;
            EXPECT_FALSE(drawn == image([](QPainter&, const QRect&) {}, size)) << "something was drawn";
        }
}
