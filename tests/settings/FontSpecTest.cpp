// Tests of CFontSpec: attribute bookkeeping, the profile text form and the LOGFONT conversions,
// with the fixed-pitch family standing in for a face the machine lacks.
#include "TestSupport.h"
#include "platform/SysColor.h"
#include "settings/FontSpec.h"
#include <QFontDatabase>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// A family the machine has that is not the desktop's fixed-pitch one.
QString InstalledFamily()
{
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    for (const QString& family : QFontDatabase::families())
        if (family.compare(fixed, Qt::CaseInsensitive) != 0 && !family.contains('['))
            return family;
    return QString();
}

CFontSpec DefaultFont()
{
    CFontSpec f;
    f.SetFace("Monospace", 0, 0x11);
    f.SetSize(200);
    return f;
}
}

TEST(FontSpec, FaceAndSizeWriteExactlySixFields)
{
    const CFontSpec f = DefaultFont();
    EXPECT_EQ(f.ToFontSpecString(), "60000000,0,Monospace,0,11,c8");
    CFontSpec back;
    back.FromFontSpecString(f.ToFontSpecString());
    EXPECT_EQ(back, f);
}

TEST(FontSpec, TextFormRoundTrips)
{
    struct Case { const char* name; CFontSpec spec; const char* text; };
    Case cases[] = {
        {"nothing controlled", CFontSpec(), "0,0"},
        {"all attributes", DefaultFont(), "70000003,0,Monospace,0,11,c8,ff,3"},
        {"automatic colour and negative size", CFontSpec(), "30000000,0,ffffff38,ffffffff"},
        {"defaults only", CFontSpec(), "0,70000004,,0,0,0,0,0"},
    };
    cases[1].spec.SetColor(0xFF);
    cases[1].spec.SetStyles(CFontSpec::FS_BOLD | CFontSpec::FS_ITALIC, true);
    cases[2].spec.SetSize(-200);
    cases[2].spec.SetColorAutomatic();
    cases[3].spec.ControlFace(false);
    cases[3].spec.ControlSize(false);
    cases[3].spec.ControlColor(false);
    cases[3].spec.ControlStyles(CFontSpec::FS_UNDERLINE, false);
    for (const Case& c : cases) {
        EXPECT_EQ(c.spec.ToFontSpecString(), c.text) << c.name;
        CFontSpec back;
        back.FromFontSpecString(c.text);
        EXPECT_EQ(back, c.spec) << c.name;
    }
}

TEST(FontSpec, ShortTextLeavesTheRestUnchanged)
{
    CFontSpec base = DefaultFont();
    base.SetColor(0x123456);
    base.SetStyles(CFontSpec::FS_BOLD, true);
    const struct { const char* text; const char* face; int charset; int size; COLORREF color; } cases[] = {
        {"", "Monospace", 0, 200, 0x123456},
        {"70000001,0,Courier", "Courier", 0, 200, 0x123456},
        {"70000001,0,Courier,ee", "Courier", 0xEE, 200, 0x123456},
        {"70000001,0,Courier,0,31,f0", "Courier", 0, 240, 0x123456},
        {"70000001,0,Courier,0,31,f0,ff00ff,0", "Courier", 0, 240, 0xFF00FF},
        {"10000000,0,ff", "Monospace", 0, 200, 0xFF},   // no face, no size fields
    };
    for (const auto& c : cases) {
        CFontSpec f = base;
        f.FromFontSpecString(c.text);
        EXPECT_EQ(f.GetFace(), c.face) << c.text;
        EXPECT_EQ(f.GetCharset(), c.charset) << c.text;
        EXPECT_EQ(f.GetSize(), c.size) << c.text;
        EXPECT_EQ(f.GetColor(true), c.color) << c.text;
    }
    CFontSpec f = base;
    f.FromFontSpecString("70000001,0,Courier,0,31,f0,ff00ff,0");
    EXPECT_FALSE(f.AreStylesSet(CFontSpec::FS_BOLD)) << "style bits read last";
}

TEST(FontSpec, SetResetAndControl)
{
    CFontSpec f;
    f.SetStyles(CFontSpec::FS_BOLD | CFontSpec::FS_UNDERLINE, true);
    EXPECT_TRUE(f.AreStylesControlled(CFontSpec::FS_BOLD | CFontSpec::FS_UNDERLINE));
    EXPECT_TRUE(f.AreStylesSet(CFontSpec::FS_BOLD | CFontSpec::FS_UNDERLINE));
    EXPECT_FALSE(f.AreStylesDefault(CFontSpec::FS_BOLD));
    EXPECT_FALSE(f.AreStylesControlled(CFontSpec::FS_ITALIC));
    EXPECT_EQ(f.GetControlledStyles(), CFontSpec::FS_BOLD | CFontSpec::FS_UNDERLINE);

    f.ResetStyles(CFontSpec::FS_BOLD);
    EXPECT_TRUE(f.AreStylesControlled(CFontSpec::FS_BOLD));
    EXPECT_TRUE(f.AreStylesDefault(CFontSpec::FS_BOLD));
    EXPECT_FALSE(f.AreStylesSet(CFontSpec::FS_BOLD));
    EXPECT_TRUE(f.AreStylesSet(CFontSpec::FS_UNDERLINE));

    f.SetStyles(0xFFFFFFFF, true);
    EXPECT_EQ(f.GetControlledStyles(), uint32_t(CFontSpec::FSA_STYLES)) << "masked to the style bits";
    EXPECT_FALSE(f.IsFaceControlled());

    f.SetFace("Serif", 1, 2);
    f.ControlFace(false);
    EXPECT_FALSE(f.IsFaceControlled());
    EXPECT_EQ(f.GetFace(), "");
    EXPECT_EQ(f.GetPitchAndFamily(), 0);
    f.ControlFace(true);
    EXPECT_TRUE(f.IsFaceControlled());

    f.SetSize(300);
    EXPECT_FALSE(f.IsSizeDefault());
    f.ResetSize();
    EXPECT_TRUE(f.IsSizeControlled());
    EXPECT_TRUE(f.IsSizeDefault());
    EXPECT_EQ(f.GetSize(), 0);
    f.SetSize(100);
    EXPECT_FALSE(f.IsSizeDefault());
}

TEST(FontSpec, AutomaticColour)
{
    CFontSpec f;
    f.SetColorAutomatic();
    EXPECT_TRUE(f.IsColorControlled());
    EXPECT_EQ(f.GetColor(true), CLR_AUTOMATIC);
    EXPECT_EQ(f.GetColor(false), SysColor(COLOR_WINDOWTEXT));
    f.SetColor(0x00FF00);
    EXPECT_EQ(f.GetColor(false), 0x00FF00u);
}

TEST(FontSpec, MulDivRoundsHalfAwayFromZero)
{
    const struct { int a, b, c, expected; } cases[] = {
        {200, 96, 1440, 13}, {200, 120, 1440, 17}, {5, 1, 2, 3}, {-5, 1, 2, -3},
        {5, -1, 2, -3}, {4, 1, 3, 1}, {1, 1, 0, -1}, {2000000000, 3, 4, 1500000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(FontSpec, ToLogFont)
{
    CFontSpec f = DefaultFont();
    f.SetStyles(CFontSpec::FS_BOLD | CFontSpec::FS_STRIKEOUT, true);
    LOGFONT lf;
    lf.lfWidth = 99;
    f.ToLogFont(lf, 96);
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfWidth, 0) << "the whole record is cleared";
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x11);
    EXPECT_STREQ(lf.lfFaceName, "Monospace");

    // The masks are not consulted: an uncontrolled description still gives its values.
    CFontSpec bare;
    bare.ToLogFont(lf, 96);
    EXPECT_EQ(lf.lfHeight, 0);
    EXPECT_EQ(lf.lfWeight, 400);

    CFontSpec longFace;
    longFace.SetFace(std::string(40, 'a'), 0, 0);
    longFace.ToLogFont(lf, 96);
    EXPECT_EQ(std::strlen(lf.lfFaceName), 31u);
    // A multi-byte character across the limit is left out whole.
    longFace.SetFace(std::string(30, 'a') + "\xC3\xA9", 0, 0);
    longFace.ToLogFont(lf, 96);
    EXPECT_EQ(std::string(lf.lfFaceName), std::string(30, 'a'));
}

TEST(FontSpec, FromLogFontTakesOnlyControlledAttributes)
{
    LOGFONT lf;
    lf.lfHeight = -13;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfCharSet = 2;
    lf.lfPitchAndFamily = 0x31;
    std::strcpy(lf.lfFaceName, "Courier");

    CFontSpec f;
    f.ControlSize(true);
    f.ControlStyles(CFontSpec::FS_BOLD, true);
    f.FromLogFont(lf, 96);
    EXPECT_EQ(f.GetSize(), 195);
    EXPECT_TRUE(f.AreStylesSet(CFontSpec::FS_BOLD));
    EXPECT_FALSE(f.AreStylesControlled(CFontSpec::FS_ITALIC));
    EXPECT_FALSE(f.AreStylesSet(CFontSpec::FS_ITALIC));
    EXPECT_FALSE(f.IsFaceControlled());
    EXPECT_EQ(f.GetFace(), "");

    const struct { int weight; bool bold; } weights[] = {{600, false}, {700, true}, {0x10000 | 700, true}, {800, false}};
    for (const auto& w : weights) {
        CFontSpec g = DefaultFont();
        g.ControlStyles(CFontSpec::FSA_STYLES, true);
        lf.lfWeight = w.weight;
        g.FromLogFont(lf, 96);
        EXPECT_EQ(g.AreStylesSet(CFontSpec::FS_BOLD), w.bold) << "weight " << w.weight;
        EXPECT_TRUE(g.AreStylesSet(CFontSpec::FS_ITALIC));
        EXPECT_EQ(g.GetFace(), "Courier");
        EXPECT_EQ(g.GetCharset(), 2);
        EXPECT_FALSE(g.IsFaceDefault());
    }
}

TEST(FontSpec, QFontThroughLogFont)
{
    CFontSpec f = DefaultFont();
    f.SetFace(InstalledFamily().toStdString(), 0, 0x11);
    f.SetStyles(CFontSpec::FS_ITALIC, true);
    const QFont font = f.ToQFont(96);
    EXPECT_EQ(font.family(), InstalledFamily());
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.bold());
    EXPECT_TRUE(font.fixedPitch());

    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSizeF(12);
    chosen.setBold(true);
    CFontSpec g = DefaultFont();
    g.ControlStyles(CFontSpec::FS_BOLD, true);
    g.FromQFont(chosen, 96);
    EXPECT_EQ(g.GetFace(), "DejaVu Serif");
    EXPECT_EQ(g.GetSize(), 240);
    EXPECT_TRUE(g.AreStylesSet(CFontSpec::FS_BOLD));
}

TEST(FontSpec, FaceTheMachineLacksGivesTheFixedFontAtTheStoredSize)
{
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    CFontSpec f = DefaultFont();
    f.SetFace("Perlscope No Such Face", 0, 0x11);
    f.SetStyles(CFontSpec::FS_BOLD, true);
    const std::string text = f.ToFontSpecString();
    const QFont font = f.ToQFont(96);
    EXPECT_EQ(font.family(), fixed);
    EXPECT_EQ(font.pixelSize(), 13) << "the stored size, 10 points at 96 dpi";
    EXPECT_TRUE(font.bold()) << "the stored styles";
    EXPECT_EQ(f.GetFace(), "Perlscope No Such Face") << "the description keeps its face";
    EXPECT_EQ(f.ToFontSpecString(), text);

    LOGFONT lf;
    f.ToLogFont(lf, 96);
    EXPECT_STREQ(lf.lfFaceName, "Perlscope No Such Face") << "only the Qt font falls back";
    EXPECT_EQ(FontFromLogFont(lf).family(), fixed);
}

TEST(FontSpec, InstalledFaceIsKept)
{
    const QString face = InstalledFamily();
    ASSERT_FALSE(face.isEmpty()) << "a machine with fonts";
    EXPECT_EQ(FontFamilyFor(face), face);
    EXPECT_EQ(FontFamilyFor(QString()), QString()) << "no face: the application's font";
    CFontSpec f = DefaultFont();
    f.SetFace(face.toStdString(), 0, 0);
    EXPECT_EQ(f.ToQFont(96).family(), face);
}
