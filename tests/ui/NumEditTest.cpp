// CNumEdit and its spin buddy: reading with clamping and fallback, writing, spin steps with and
// without snapping, the focus-loss rewrite, and misuse.
#include "ui/NumEdit.h"
#include "ui/SpinButton.h"
#include "UiTestSupport.h"
#include <QFocusEvent>
#include <QTest>

namespace {
struct ReadCase {
    const char* name;
    unsigned flags;
    const char* text;
    int value;
    int status;
};

// Range 1...16 with fallback 4.
const ReadCase kReads[] = {
    {"above the maximum", 0, "40", 16, 2},
    {"below the minimum", 0, "0", 1, 1},
    {"digits then letters", 0, "12abc", 12, 0},
    {"letters only", 0, "abc", 4, 3},
    {"empty without the flag", 0, "", 4, 3},
    {"empty with the flag", NEF_EMPTYISFALLBACK, "", 4, 4},
    {"leading blanks", 0, "   7", 7, 0},
    {"negative", 0, "-3", 1, 1},
    {"sign without digits", 0, "-", 4, 3},
    {"huge number", 0, "99999999999999999999", 16, 2},
};
}

TEST(NumEditTest, ReadingClampsAndFallsBack)
{
    for (const ReadCase& c : kReads) {
        CNumEdit edit;
        edit.SetFlags(c.flags);
        edit.SetRange(1, 16, 4);
        edit.setText(QString::fromLatin1(c.text));
        int status = -1;
        EXPECT_EQ(edit.GetValue(&status), c.value) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text)) << c.name << ": reading changed the text";
    }
}

TEST(NumEditTest, OtherRadixesReadAndWriteWithoutSign)
{
    CNumEdit edit;
    edit.SetRadix(16);
    edit.SetRange(-10, 300, 0);
    edit.setText("ffz");
    EXPECT_EQ(edit.GetValue(), 255);
    edit.SetValue(-20);
    EXPECT_EQ(edit.text(), "fffffff6");   // -10 after clamping, as an unsigned word
}

TEST(NumEditTest, SetValueClampsAndLeavesAnEqualTextAlone)
{
    CNumEdit edit;
    edit.SetRange(1, 16, 4);
    edit.SetValue(40);
    EXPECT_EQ(edit.text(), "16");
    edit.setCursorPosition(0);
    edit.SetValue(16);
    EXPECT_EQ(edit.cursorPosition(), 0) << "the same text was set again";
}

TEST(NumEditTest, SetRangeRefusesAnEmptyRangeOrAFallbackOutside)
{
    CNumEdit edit;
    EXPECT_EQ(StatusOf([&] { edit.SetRange(5, 4, 5); }), E_INVALIDARG);
    EXPECT_EQ(StatusOf([&] { edit.SetRange(1, 16, 17); }), E_INVALIDARG);
    EXPECT_EQ(StatusOf([&] { edit.SetRange(1, 16, 0); }), E_INVALIDARG);
    EXPECT_EQ(StatusOf([&] { edit.SetRange(1, 1, 1); }), S_OK);
}

TEST(NumEditTest, SpinStepsSnapToTheStep)
{
    struct Case {
        int value, delta, step;
        bool snap;
        int expected;
    };
    const Case cases[] = {
        {7, -1, 5, true, 10}, {7, 1, 5, true, 5},  {10, -1, 5, true, 15}, {10, 1, 5, true, 5},
        {7, -1, 5, false, 12}, {7, 1, 1, false, 6}, {-7, -1, 5, true, 0},  {3, -1, 0, true, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNumEdit::StepValue(c.value, c.delta, c.step, c.snap), c.expected)
            << c.value << " " << c.delta << " " << c.step << " " << c.snap;
}

TEST(NumEditTest, TheSpinButtonStepsItsBuddyWithinTheRange)
{
    QWidget parent;
    auto* edit = new CNumEdit(&parent);
    auto* spin = new CSpinButton(&parent);
    spin->SetBuddy(edit);
    edit->SetRange(0, 20, 0);
    edit->SetStep(5);
    edit->SetFlags(NEF_SNAPTOSTEP);
    edit->setText("7");
    spin->Step(-1);   // the up arrow
    EXPECT_EQ(edit->text(), "10");
    spin->Step(-1);
    spin->Step(-1);
    EXPECT_EQ(edit->text(), "20");   // 25 clamped
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), "15");
    edit->setText("not a number");
    spin->Step(1);
    EXPECT_EQ(edit->text(), "0");   // fallback 0, stepped down to -5, clamped
}

TEST(NumEditTest, AStepFromASpinOfAnotherEditIsRefused)
{
    CNumEdit edit, other;
    CSpinButton spin;
    spin.SetBuddy(&other);
    EXPECT_EQ(StatusOf([&] { edit.OnDeltaPos(spin, 1); }), E_FAIL);
}

TEST(NumEditTest, LeavingTheEditRewritesTheClampedValue)
{
    struct Case {
        const char* name;
        unsigned flags;
        const char* text;
        const char* after;
    };
    const Case cases[] = {
        {"clamped", NEF_CLAMPONKILLFOCUS, "40", "16"},
        {"not a number", NEF_CLAMPONKILLFOCUS, "x", "4"},
        {"empty means fallback: kept empty", NEF_CLAMPONKILLFOCUS | NEF_EMPTYISFALLBACK, "", ""},
        {"without the flag", 0, "40", "40"},
    };
    for (const Case& c : cases) {
        CNumEdit edit;
        edit.SetRange(1, 16, 4);
        edit.SetFlags(c.flags);
        edit.setText(QString::fromLatin1(c.text));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&edit, &out);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.after)) << c.name;
    }
}
