// Tests of the colour schemes: every scheme fills every category, the fixed schemes and the
// desktop's automatic colours read well (under a dark and a light palette alike, with the
// categories still told apart), a hand-chosen background keeps automatic text readable, and the
// contrast measure reads COLORREF's channels the right way round.
#include "TestSupport.h"
#include "platform/SysColor.h"
#include "settings/ColorScheme.h"
#include "settings/Settings.h"
#include <QGuiApplication>
#include <QPalette>
#include <set>
#include <gtest/gtest.h>

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

bool IsDark(COLORREF clr) { return ContrastRatio(clr, kWhite) > ContrastRatio(clr, kBlack); }

// A desktop palette of a dark theme (or a light one), installed for the test's lifetime.
class PaletteScope {
public:
    explicit PaletteScope(bool bDark) : m_saved(QGuiApplication::palette())
    {
        QPalette pal;
        const QColor base = bDark ? QColor(35, 38, 41) : QColor(252, 252, 252);
        const QColor text = bDark ? QColor(239, 240, 241) : QColor(35, 38, 41);
        const QColor button = bDark ? QColor(49, 54, 59) : QColor(239, 240, 241);
        pal.setColor(QPalette::Base, base);
        pal.setColor(QPalette::Window, button);
        pal.setColor(QPalette::Text, text);
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::Button, button);
        pal.setColor(QPalette::ButtonText, text);
        QGuiApplication::setPalette(pal);
    }
    ~PaletteScope() { QGuiApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};
}

TEST(ColorSchemeTest, EverySchemeFillsEveryCategory)
{
    for (int nScheme = 0; nScheme < csCount; ++nScheme) {
        for (int i = 0; i < ccCount; ++i) {
            const CategoryColors c = SchemeColors(nScheme, i);
            if (nScheme == csFollowDesktop) {
                EXPECT_EQ(c.clrFore, CLR_AUTOMATIC) << "category " << i;
                EXPECT_EQ(c.clrBack, CLR_AUTOMATIC) << "category " << i;
                continue;
            }
            ASSERT_NE(c.clrFore, CLR_AUTOMATIC) << "scheme " << nScheme << ", category " << i;
            ASSERT_NE(c.clrBack, CLR_AUTOMATIC) << "scheme " << nScheme << ", category " << i;
            EXPECT_GE(ContrastRatio(c.clrFore, c.clrBack), kReadableContrast)
                << "scheme " << nScheme << ", category " << i;
            EXPECT_EQ(IsDark(c.clrBack), nScheme == csDark) << "scheme " << nScheme << ", category " << i;
        }
    }
    EXPECT_EQ(SchemeColors(csLight, ccCount).clrFore, CLR_AUTOMATIC) << "no category";
    EXPECT_EQ(SchemeColors(csCount, ccText).clrFore, CLR_AUTOMATIC) << "no scheme";
}

// A fresh store follows the desktop: under a dark palette every category is drawn light on dark,
// under a light one dark on light, readable, and the syntax categories keep colours of their own.
TEST(ColorSchemeTest, FollowTheDesktopIsReadableUnderDarkAndLightPalettes)
{
    for (const bool bDark : {true, false}) {
        const PaletteScope palette(bDark);
        const CSettings settings;
        std::set<COLORREF> syntaxColours;
        for (int i = 0; i < ccCount; ++i) {
            const COLORREF fore = settings.GetShownForeColor(i), back = settings.GetShownBackColor(i);
            EXPECT_EQ(IsDark(back), bDark) << (bDark ? "dark" : "light") << ", category " << i;
            EXPECT_GE(ContrastRatio(fore, back), kReadableContrast)
                << (bDark ? "dark" : "light") << ", category " << i;
            if (i >= ccComment)
                syntaxColours.insert(fore);
        }
        EXPECT_EQ(settings.GetShownBackColor(ccText), FromQColor(QGuiApplication::palette().color(QPalette::Base)));
        EXPECT_EQ(settings.GetShownForeColor(ccText), FromQColor(QGuiApplication::palette().color(QPalette::Text)));
        EXPECT_EQ(settings.GetShownBackColor(ccLineNumbers),
                  FromQColor(QGuiApplication::palette().color(QPalette::Button)));
        EXPECT_EQ(syntaxColours.count(settings.GetShownForeColor(ccText)), 0u)
            << "a syntax category drawn as plain text";
        EXPECT_GE(syntaxColours.size(), 4u) << "comments, keywords, strings and patterns told apart";
    }
}

// An automatic foreground on a background chosen by hand (or an odd palette) stays readable.
TEST(ColorSchemeTest, AutomaticTextReadsOnAHandChosenBackground)
{
    const struct {
        const char* name;
        bool bDarkPalette;
        int nCategory;
        COLORREF clrBack;
    } cases[] = {
        {"light desktop, black text background", false, ccText, kBlack},
        {"dark desktop, silver line numbers", true, ccLineNumbers, RGB(192, 192, 192)},
        {"dark desktop, white keyword background", true, ccKeyword, kWhite},
        {"light desktop, navy comment background", false, ccComment, RGB(0, 0, 128)},
        {"light desktop, mid-grey strings", false, ccDoubleQuoted, RGB(128, 128, 128)},
    };
    for (const auto& c : cases) {
        const PaletteScope palette(c.bDarkPalette);
        CSettings settings;
        settings.SetColors(c.nCategory, CLR_AUTOMATIC, c.clrBack);
        EXPECT_EQ(settings.GetShownBackColor(c.nCategory), c.clrBack) << c.name;
        EXPECT_GE(ContrastRatio(settings.GetShownForeColor(c.nCategory), c.clrBack), kReadableContrast) << c.name;
    }
}

TEST(ColorSchemeTest, ContrastRatioWeighsTheChannelsOfACOLORREF)
{
    const struct {
        COLORREF a, b;
        double ratio;
    } cases[] = {
        {kBlack, kWhite, 21.0},
        {RGB(9, 99, 199), RGB(9, 99, 199), 1.0},
        {RGB(0, 0, 255), kWhite, 8.59},    // blue is the darkest channel
        {RGB(255, 0, 0), kWhite, 4.00},
        {RGB(0, 255, 0), kBlack, 15.30},   // green the lightest
        {RGB(0, 128, 0), kWhite, 5.14},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " on " << c.b;
        EXPECT_NEAR(ContrastRatio(c.b, c.a), c.ratio, 0.01) << "either order";
    }
}
