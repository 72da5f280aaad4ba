// CGotoLineDlg: the box starts at the caller's line, offers 1 .. the line count, and hands the
// chosen line back (0-based) only on OK.
#include "dialogs/GotoLineDlg.h"
#include "TestSupport.h"
#include "ui/MessageBox.h"
#include "ui/NumEdit.h"
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Runs the dialog on nLine of nCount lines, types text into the box and presses nButton.
int RunGoto(int& nLine, int nCount, const QString& text, int nButton, QString* pShown = nullptr)
{
    // The dialog gets the address of the caller's line and writes the result there itself; DoModal
    // returns only the button.
    CGotoLineDlg dlg(&nLine, nCount);
    // The timer fires once the event loop of DoModal runs, because that call blocks until a button
    // closes the dialog. The captured references stay valid for the same reason.
    QTimer::singleShot(0, &dlg, [&] {
        CNumEdit* edit = dlg.GetLineEdit();
        if (pShown)
            *pShown = edit->text();
        // A null string leaves the box as it opened, so a test can check the starting value alone.
        if (!text.isNull()) {
            // Without the selection the keys would be added to the number already in the box
            // instead of replacing it.
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        static_cast<QPushButton*>(dlg.GetDlgItem(nButton))->click();
    });
    return dlg.DoModal();
}
}

TEST(GotoLineDlgTest, StartsAtTheCallersLineOneBased)
{
    int nLine = 41;
    QString shown;
    EXPECT_EQ(RunGoto(nLine, 100, QString(), IDOK, &shown), IDOK);
    EXPECT_EQ(shown, "42");
    EXPECT_EQ(nLine, 41);
}

TEST(GotoLineDlgTest, OKStoresTheBoxValueClampedToTheLines)
{
    struct Case {
        const char* name;
        const char* typed;
        int nExpected;   // 0-based
    } cases[] = {
        {"inside", "7", 6},
        {"first", "1", 0},
        {"past the end", "500", 99},
        {"zero", "0", 0},
        {"not a number", "abc", 0},
    };
    for (const Case& c : cases) {
        // The start of 10 equals none of the expected results, so a line that was not written
        // would be noticed.
        int nLine = 10;
        EXPECT_EQ(RunGoto(nLine, 100, c.typed, IDOK), IDOK) << c.name;
        EXPECT_EQ(nLine, c.nExpected) << c.name;
    }
}

TEST(GotoLineDlgTest, CancelLeavesTheLine)
{
    int nLine = 3;
    EXPECT_EQ(RunGoto(nLine, 10, "8", IDCANCEL), IDCANCEL);
    EXPECT_EQ(nLine, 3);
}

TEST(GotoLineDlgTest, TheViewsEntryGivesTheLineOnReturnOnly)
{
    struct Case {
        int nKey;
        bool bResult;
        int nLine;
    } cases[] = {{Qt::Key_Return, true, 7}, {Qt::Key_Escape, false, 2}};
    for (const Case& c : cases) {
        int nLine = 2;
        QTimer::singleShot(0, [&] {
            // RunGotoLineDlg makes its own dialog, so the test has to find it as the active modal
            // window.
            auto* dlg = dynamic_cast<CGotoLineDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->GetLineEdit()->selectAll();
            QTest::keyClicks(dlg->GetLineEdit(), "8");
            QTest::keyClick(dlg->GetLineEdit(), Qt::Key(c.nKey));
        });
        EXPECT_EQ(RunGotoLineDlg(nullptr, nLine, 10), c.bResult) << c.nKey;
        EXPECT_EQ(nLine, c.nLine) << c.nKey;
    }
}
