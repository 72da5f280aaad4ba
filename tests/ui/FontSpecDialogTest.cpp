// CFontSpecDialog: only the controlled groups show, the start values, the fixed-pitch list, and
// what OK writes back into the description.
#include "ui/FontSpecDialog.h"
#include "ui/ColorCombo.h"
#include "UiTestSupport.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {
CFontSpec DefaultFont()
{
    CFontSpec spec;
    spec.SetFace("DejaVu Sans Mono", 0, 0x31);
    spec.SetSize(200);
    return spec;
}

// Runs the dialog; act sees it shown, then OK is pressed.
int RunWithOK(CFontSpecDialog& d, std::function<void()> act)
{
    QTimer::singleShot(0, &d, [&d, act] {
        act();
        static_cast<QPushButton*>(FindDlgItem(&d, IDOK))->click();
    });
    return d.DoModal();
}
}

TEST(FontSpecDialogTest, WithoutADescriptionItRefuses)
{
    EXPECT_EQ(StatusOf([] { CFontSpecDialog d(nullptr); }), E_INVALIDARG);
}

TEST(FontSpecDialogTest, OnlyTheGroupsTheDescriptionControlsAreShown)
{
    struct Case {
        const char* name;
        std::function<void(CFontSpec&)> make;
        std::vector<int> shown, hidden;
    };
    using D = CFontSpecDialog;
    const Case cases[] = {
        {"face and size", [](CFontSpec& s) { s = DefaultFont(); },
         {D::IDC_FACE, D::IDC_FACE_LABEL, D::IDC_SIZE},
         {D::IDC_STYLE, D::IDC_EFFECTS, D::IDC_COLOR, D::IDC_COLOR_LABEL}},
        {"colour and styles", [](CFontSpec& s) {
             s.SetColor(RGB(255, 0, 0));
             s.SetStyles(CFontSpec::FS_BOLD | CFontSpec::FS_ITALIC | CFontSpec::FS_UNDERLINE, false);
         },
         {D::IDC_STYLE, D::IDC_COLOR, D::IDC_EFFECTS, D::IDC_UNDERLINE},
         {D::IDC_FACE, D::IDC_SIZE, D::IDC_STRIKEOUT}},
        {"bold without italic hides the style list", [](CFontSpec& s) { s.SetStyles(CFontSpec::FS_BOLD, true); },
         {}, {D::IDC_STYLE, D::IDC_STYLE_LABEL}},
    };
    for (const Case& c : cases) {
        CFontSpec spec;
        c.make(spec);
        CFontSpecDialog d(&spec);
        d.show();
        for (int id : c.shown)
            EXPECT_TRUE(FindDlgItem(&d, id)->isVisible()) << c.name << ": " << id << " hidden";
        for (int id : c.hidden)
            EXPECT_FALSE(FindDlgItem(&d, id)->isVisible()) << c.name << ": " << id << " shown";
    }
}

TEST(FontSpecDialogTest, DefaultsStartWithoutASelection)
{
    CFontSpec spec;
    spec.ResetFace();
    spec.ResetSize();
    spec.ResetColor();
    spec.ResetStyles(CFontSpec::FS_BOLD | CFontSpec::FS_ITALIC | CFontSpec::FS_UNDERLINE);
    CFontSpecDialog d(&spec);
    EXPECT_TRUE(d.m_cf.Flags & CF_NOFACESEL);
    EXPECT_TRUE(d.m_cf.Flags & CF_NOSIZESEL);
    EXPECT_TRUE(d.m_cf.Flags & CF_NOSTYLESEL);
    d.show();
    EXPECT_EQ(static_cast<QListWidget*>(FindDlgItem(&d, d.IDC_FACE))->currentRow(), -1);
    EXPECT_EQ(static_cast<QListWidget*>(FindDlgItem(&d, d.IDC_STYLE))->currentRow(), -1);
    EXPECT_TRUE(static_cast<QComboBox*>(FindDlgItem(&d, d.IDC_SIZE))->currentText().isEmpty());
    EXPECT_EQ(static_cast<CColorCombo*>(FindDlgItem(&d, d.IDC_COLOR))->currentIndex(), -1);
    auto* underline = static_cast<QCheckBox*>(FindDlgItem(&d, d.IDC_UNDERLINE));
    EXPECT_TRUE(underline->isTristate());
    EXPECT_EQ(underline->checkState(), Qt::PartiallyChecked);
}

TEST(FontSpecDialogTest, TheStartValuesComeFromTheDescription)
{
    CFontSpec spec = DefaultFont();
    CFontSpecDialog d(&spec, 96);
    d.show();
    auto* face = static_cast<QListWidget*>(FindDlgItem(&d, d.IDC_FACE));
    ASSERT_TRUE(face->currentItem());
    EXPECT_EQ(face->currentItem()->text(), "DejaVu Sans Mono");
    EXPECT_EQ(static_cast<QComboBox*>(FindDlgItem(&d, d.IDC_SIZE))->currentText(), "10");
}

TEST(FontSpecDialogTest, FixedPitchOnlyListsOnlyFixedPitchFaces)
{
    CFontSpec spec = DefaultFont();
    CFontSpecDialog all(&spec), fixed(&spec);
    fixed.m_cf.Flags |= CF_FIXEDPITCHONLY;
    all.show();
    fixed.show();
    auto* fixedList = static_cast<QListWidget*>(FindDlgItem(&fixed, fixed.IDC_FACE));
    auto* allList = static_cast<QListWidget*>(FindDlgItem(&all, all.IDC_FACE));
    ASSERT_GT(fixedList->count(), 0);
    EXPECT_LT(fixedList->count(), allList->count());
    for (int i = 0; i < fixedList->count(); ++i)
        EXPECT_TRUE(QFontDatabase::isFixedPitch(fixedList->item(i)->text())) << fixedList->item(i)->text().toStdString();
    EXPECT_TRUE(fixedList->findItems("DejaVu Sans", Qt::MatchExactly).isEmpty());
}

TEST(FontSpecDialogTest, OKWritesTheChoicesBack)
{
    CFontSpec spec = DefaultFont();
    CFontSpecDialog d(&spec, 96);
    const int r = RunWithOK(d, [&d] {
        auto* face = static_cast<QListWidget*>(FindDlgItem(&d, d.IDC_FACE));
        face->setCurrentItem(face->findItems("DejaVu Serif", Qt::MatchExactly).value(0));
        static_cast<QComboBox*>(FindDlgItem(&d, d.IDC_SIZE))->setEditText("12");
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(spec.GetFace(), "DejaVu Serif");
    EXPECT_EQ(spec.GetSize(), 240);   // 12 pt: lfHeight -16 at 96 dpi, back to 240 twips
    EXPECT_FALSE(spec.IsColorControlled());
}

TEST(FontSpecDialogTest, ASizeThatIsNotANumberIsIgnored)
{
    CFontSpec spec = DefaultFont();
    CFontSpecDialog d(&spec, 96);
    RunWithOK(d, [&d] { static_cast<QComboBox*>(FindDlgItem(&d, d.IDC_SIZE))->setEditText("big"); });
    EXPECT_EQ(spec.GetSize(), 195);   // unchanged lfHeight -13 read back at 96 dpi
    EXPECT_EQ(spec.GetFace(), "DejaVu Sans Mono");
}

TEST(FontSpecDialogTest, AnAutomaticColourStaysAutomaticUnlessOneIsPicked)
{
    CFontSpec spec;
    spec.SetColorAutomatic();
    CFontSpecDialog keep(&spec);
    RunWithOK(keep, [] {});
    EXPECT_EQ(spec.GetColor(true), CLR_AUTOMATIC);

    CFontSpecDialog pick(&spec);
    RunWithOK(pick, [&pick] {
        static_cast<CColorCombo*>(FindDlgItem(&pick, pick.IDC_COLOR))->SelectColor(RGB(0, 0, 255));
    });
    EXPECT_EQ(spec.GetColor(true), RGB(0, 0, 255));
}

TEST(FontSpecDialogTest, CancelLeavesTheDescriptionAlone)
{
    CFontSpec spec = DefaultFont();
    const CFontSpec before = spec;
    CFontSpecDialog d(&spec, 96);
    QTimer::singleShot(0, &d, [&d] {
        static_cast<QComboBox*>(FindDlgItem(&d, d.IDC_SIZE))->setEditText("30");
        static_cast<QPushButton*>(FindDlgItem(&d, IDCANCEL))->click();
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(spec, before);
}
