// CColorCombo: entries and their values, filling through the picker interface, the "Other..."
// entry and its colour dialog, room for whole names in the closed box and the list, and the
// painting of entries (background by state, golden-ratio swatch, outline, automatic colour).
#include "ui/ColorCombo.h"
#include "platform/SysColor.h"
#include "AnswerColorDialog.h"
#include "UiTestSupport.h"
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

COLORREF Pixel(const QImage& img, int x, int y) { return FromQColor(img.pixelColor(x, y)); }

// One entry drawn into a 100 x 16 image; the swatch is 1..23 x 1..14 (width MulDiv(14, 1618, 1000)).
QImage Draw(COLORREF clr, const CColorCombo::ItemState& st, int nIndex = 0,
            COLORREF clrAutomatic = kBlue)
{
    QImage img(100, 16, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    CColorCombo::DrawItem(p, QRect(0, 0, 100, 16), nIndex, clr, clrAutomatic, QString(), st, nullptr);
    return img;
}
}

TEST(ColorComboTest, EntriesCarryTheirColourAndSelectionFindsIt)
{
    CColorCombo box;
    EXPECT_EQ(box.AddAutomatic(50028), 0);
    EXPECT_EQ(box.AddColor(kRed, 49909), 1);
    EXPECT_EQ(box.AddColor(kBlue, 1), -1) << "a colour whose name does not load";
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(1), LoadQString(49909));
    EXPECT_EQ(box.SelectColor(kRed), 1);
    EXPECT_EQ(box.GetSelColor(), kRed);
    EXPECT_EQ(box.SelectColor(kBlue), -1);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.GetSelColor(), CLR_AUTOMATIC);
    EXPECT_EQ(box.SelectColor(CLR_AUTOMATIC), 0);
}

TEST(ColorComboTest, AnotherLibraryFillsItThroughThePickerInterface)
{
    CColorCombo box;
    box.AddColor(kBlue, 49912);
    IColorPicker& picker = box;
    picker.ResetContent();
    picker.SetAutomaticColor(kRed);
    picker.AddColor(CLR_AUTOMATIC, 50028);
    picker.AddColor(RGB(0, 128, 0), 49902);
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.GetAutomaticColor(), kRed);
    EXPECT_EQ(box.GetItemColor(0), CLR_AUTOMATIC);
    EXPECT_EQ(box.GetItemColor(1), RGB(0, 128, 0));
}

TEST(ColorComboTest, EntriesArePaintedByState)
{
    struct Case {
        const char* name;
        CColorCombo::ItemState state;
        COLORREF clr;
        int nIndex;
        COLORREF back, swatch, outline;
    };
    const COLORREF window = SysColor(COLOR_WINDOW), face = SysColor(COLOR_BTNFACE);
    const COLORREF text = SysColor(COLOR_WINDOWTEXT), gray = SysColor(COLOR_GRAYTEXT);
    const COLORREF highlight = SysColor(COLOR_HIGHLIGHT);
    const Case cases[] = {
        {"plain", {}, kRed, 0, window, kRed, text},
        {"selected", {true, false, false}, kRed, 0, highlight, kRed, text},
        {"disabled", {false, true, false}, kRed, 0, face, face, gray},
        {"automatic", {}, CLR_AUTOMATIC, 0, window, kBlue, text},
        {"no swatch (Other...)", {false, false, false, true}, kRed, 0, window, window, window},
    };
    for (const Case& c : cases) {
        const QImage img = Draw(c.clr, c.state, c.nIndex);
        EXPECT_EQ(Pixel(img, 0, 8), c.back) << c.name << ": left margin";
        EXPECT_EQ(Pixel(img, 99, 0), c.back) << c.name << ": right end";
        EXPECT_EQ(Pixel(img, 1, 1), c.outline) << c.name << ": outline top-left";
        EXPECT_EQ(Pixel(img, 23, 14), c.outline) << c.name << ": outline bottom-right";
        EXPECT_EQ(Pixel(img, 12, 8), c.swatch) << c.name << ": swatch inside";
        EXPECT_EQ(Pixel(img, 24, 8), c.back) << c.name << ": right of the swatch";
        EXPECT_EQ(Pixel(img, 12, 15), c.back) << c.name << ": below the swatch";
    }
}

TEST(ColorComboTest, NoEntryPaintsOnlyTheBackground)
{
    const QImage img = Draw(kRed, {}, -1);
    for (int x : {0, 1, 12, 50})
        EXPECT_EQ(Pixel(img, x, 8), SysColor(COLOR_WINDOW)) << x;
}

TEST(ColorComboTest, TheClosedBoxShowsTheSelectedColour)
{
    CColorCombo box;
    box.resize(160, box.sizeHint().height());
    box.AddColor(kBlue, 49912);
    box.AddColor(kRed, 49909);
    box.SelectColor(kRed);
    const QImage img = box.grab().toImage();
    int nRed = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width() / 2; ++x)
            nRed += Pixel(img, x, y) == kRed;
    EXPECT_GT(nRed, 50) << "no red swatch in the closed box";
    box.SelectColor(RGB(1, 2, 3));
    const QImage none = box.grab().toImage();
    nRed = 0;
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x)
            nRed += Pixel(none, x, y) == kRed;
    EXPECT_EQ(nRed, 0);
}

TEST(ColorComboTest, OtherStaysLastAndColoursOfNoEntryGoBeforeIt)
{
    CColorCombo box;
    EXPECT_EQ(box.AddOtherEntry(1), -1) << "a name that does not load";
    box.AddAutomatic(50028);
    box.AddColor(kRed, 49909);
    EXPECT_EQ(box.AddOtherEntry(50120), 2);
    EXPECT_TRUE(box.IsOtherEntry(2));
    EXPECT_EQ(box.AddColor(kBlue, 49912), 2) << "a palette colour added later";
    EXPECT_EQ(box.SelectOrAddColor(RGB(0x12, 0x34, 0x56)), 3);
    EXPECT_EQ(box.itemText(3), QStringLiteral("#123456"));
    EXPECT_EQ(box.GetSelColor(), RGB(0x12, 0x34, 0x56));
    EXPECT_TRUE(box.IsOtherEntry(4));
    EXPECT_EQ(box.SelectOrAddColor(kRed), 1) << "a colour with an entry is selected, not added";
    EXPECT_EQ(box.count(), 5);
    EXPECT_EQ(box.SelectColor(CLR_AUTOMATIC), 0);

    CColorCombo noAutomatic;
    noAutomatic.AddColor(kRed, 49909);
    noAutomatic.AddOtherEntry(50120);
    EXPECT_EQ(noAutomatic.SelectOrAddColor(CLR_AUTOMATIC), -1) << "Other... is no automatic entry";
    EXPECT_EQ(noAutomatic.count(), 2);
}

// The user chooses Other... with the keyboard: the colour dialog opens on the colour selected
// before; its answer is selected (added once), and cancelling goes back.
TEST(ColorComboTest, OtherAsksTheColourDialog)
{
    CColorCombo box;
    box.SetAutomaticColor(RGB(7, 8, 9));
    box.AddAutomatic(50028);
    box.AddColor(kRed, 49909);
    box.AddColor(kBlue, 49912);
    box.AddOtherEntry(50120);
    int nActivated = 0;
    QObject::connect(&box, &QComboBox::activated, [&] { ++nActivated; });
    const struct {
        const char* name;
        int nSelectedBefore;
        QColor answer;   // invalid: cancel
        QColor openedWith;
        COLORREF selected;
        int nCount;
    } cases[] = {
        {"a colour of no entry", 1, QColor(10, 20, 30), QColor(255, 0, 0), RGB(10, 20, 30), 5},
        {"cancelled", 2, QColor(), QColor(0, 0, 255), kBlue, 5},
        {"a colour with an entry", 3, QColor(255, 0, 0), QColor(10, 20, 30), kRed, 5},
        {"from automatic", 0, QColor(10, 20, 30), QColor(7, 8, 9), RGB(10, 20, 30), 5},
    };
    for (const auto& c : cases) {
        box.setCurrentIndex(c.nSelectedBefore);
        QColor openedWith;
        AnswerColorDialog(c.answer, &openedWith);
        const int nBefore = nActivated;
        QTest::keyClick(&box, Qt::Key_End);
        EXPECT_EQ(nActivated, nBefore + 1) << c.name;
        EXPECT_EQ(openedWith, c.openedWith) << c.name;
        EXPECT_EQ(box.GetSelColor(), c.selected) << c.name;
        EXPECT_EQ(box.count(), c.nCount) << c.name;
        EXPECT_TRUE(box.IsOtherEntry(box.count() - 1)) << c.name;
    }
}

// Every name fits whole where it is drawn: in the closed box at its minimum size and in the
// open list, each in the box's own font.
TEST(ColorComboTest, TheBoxAndItsListShowWholeNames)
{
    CColorCombo box;
    box.AddAutomatic(50028);
    for (UINT i = 0; i < 16; ++i)
        box.AddColor(RGB(i, i, i), 49900 + i);
    box.AddOtherEntry(50120);
    box.resize(box.minimumSizeHint());
    const QFontMetrics fm = box.fontMetrics();
    const QRect field = CColorCombo::TextRect(box.FieldRect());
    for (int i = 0; i < box.count(); ++i)
        EXPECT_GE(field.width(), fm.horizontalAdvance(box.itemText(i))) << "closed box: " << box.itemText(i).toStdString();

    box.show();
    box.showPopup();
    QAbstractItemView* list = box.view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    for (int i = 0; i < box.count(); ++i) {
        const QRect entry = list->visualRect(list->model()->index(i, 0));
        EXPECT_GE(CColorCombo::TextRect(entry).width(), fm.horizontalAdvance(box.itemText(i)))
            << "list: " << box.itemText(i).toStdString();
        EXPECT_LE(entry.right(), list->viewport()->width()) << "list: " << box.itemText(i).toStdString();
    }
    box.hidePopup();
}
