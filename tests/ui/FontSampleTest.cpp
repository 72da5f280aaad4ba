// CFontSample: where the text goes, and what it paints (background by state, the text in the
// description's colour).
#include "ui/FontSample.h"
#include "platform/SysColor.h"
#include "UiTestSupport.h"
#include <QImage>
#include <QPainter>

TEST(FontSampleTest, TheTextIsCentredOrPushedToTheBottom)
{
    // A text 40 wide, 14 high, ascent 11, internal leading 2.
    struct Case {
        const char* name;
        QRect rect;
        QPoint origin;   // baseline origin
    };
    const Case cases[] = {
        {"room: centred both ways", QRect(0, 0, 100, 30), {30, 8 + 11}},
        {"narrow: from the left edge", QRect(5, 0, 30, 30), {5, 8 + 11}},
        {"a little short: bottom-aligned", QRect(0, 0, 100, 13), {30, 13 - 14 + 11}},
        {"very short: on the baseline at the bottom", QRect(0, 0, 100, 10), {30, 10}},
        {"offset rectangle", QRect(10, 20, 100, 30), {40, 28 + 11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFontSample::TextOrigin(c.rect, 40, 14, 11, 2), c.origin) << c.name;
}

TEST(FontSampleTest, PaintsTheTextInTheDescriptionsColourOnTheWindowColour)
{
    CFontSpec spec;
    spec.SetFace("DejaVu Sans", 0, 0);
    spec.SetSize(400);   // 20 pt
    spec.SetColor(RGB(255, 0, 0));
    CFontSample sample;
    sample.resize(200, 60);
    const QString text = QStringLiteral("WWWW");
    sample.SetFontSpec(spec, &text, nullptr, true);
    EXPECT_EQ(sample.toolTip(), "DejaVu Sans");
    QImage img = sample.grab().toImage();
    int nRed = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            nRed += FromQColor(img.pixelColor(x, y)) == RGB(255, 0, 0);
    EXPECT_GT(nRed, 40);
    EXPECT_EQ(FromQColor(img.pixelColor(2, 2)), SysColor(COLOR_WINDOW));
    EXPECT_EQ(FromQColor(img.pixelColor(2, 58)), SysColor(COLOR_WINDOW));

    sample.setEnabled(false);
    img = sample.grab().toImage();
    EXPECT_EQ(FromQColor(img.pixelColor(2, 2)), SysColor(COLOR_BTNFACE));
    nRed = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            nRed += FromQColor(img.pixelColor(x, y)) == RGB(255, 0, 0);
    EXPECT_EQ(nRed, 0) << "a disabled sample is grey";

    sample.SetFontSpec(spec, nullptr, nullptr, false);
    EXPECT_EQ(sample.GetText(), "DejaVu Sans");
    EXPECT_TRUE(sample.toolTip().isEmpty());
}

TEST(FontSampleTest, ASubclassBackgroundShowsThroughTheText)
{
    struct Striped : CFontSample {
        bool DrawBackground(QPainter& p, const QRect& rc) override
        {
            p.fillRect(rc, Qt::green);
            return true;
        }
    } sample;
    sample.resize(100, 30);
    CFontSpec spec;
    spec.SetFace("DejaVu Sans", 0, 0);
    spec.SetSize(200);
    sample.SetFontSpec(spec);
    sample.SetBoxStyle(CPaintBox::PBS_EDGE);
    const QImage img = sample.grab().toImage();
    EXPECT_EQ(img.pixelColor(3, 3), QColor(Qt::green));
    EXPECT_NE(img.pixelColor(0, 0), QColor(Qt::green)) << "the edge is not painted over";
}
