// CExprInputDlg: OK only with text, the caret after a first typed character, the text out.
#include "ui/ExprInputDlg.h"
#include "UiTestSupport.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

TEST(ExprInputDlgTest, OKIsEnabledExactlyWhileThereIsText)
{
    CExprInputDlg d(50012);
    d.show();
    EXPECT_EQ(d.windowTitle(), LoadQString(50012));
    auto* edit = static_cast<QLineEdit*>(d.GetDlgItem(CExprInputDlg::IDC_EXPRESSION));
    auto* ok = static_cast<QPushButton*>(d.GetDlgItem(IDOK));
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(edit, "$x");
    EXPECT_TRUE(ok->isEnabled());
    edit->clear();
    EXPECT_FALSE(ok->isEnabled());
}

TEST(ExprInputDlgTest, AFirstCharacterLeavesTheCaretAfterIt)
{
    CExprInputDlg d(50011);
    d.m_strText = "@";
    d.show();
    auto* edit = static_cast<QLineEdit*>(d.GetDlgItem(CExprInputDlg::IDC_EXPRESSION));
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_FALSE(edit->hasSelectedText());
    QTest::keyClicks(edit, "ARGV");
    EXPECT_EQ(edit->text(), "@ARGV");
}

TEST(ExprInputDlgTest, OKGivesTheTextAndCancelKeepsTheOldOne)
{
    CExprInputDlg d(50012);
    d.m_strText = "$old";
    QTimer::singleShot(0, &d, [&d] {
        auto* edit = static_cast<QLineEdit*>(d.GetDlgItem(CExprInputDlg::IDC_EXPRESSION));
        edit->setText("$h{key}");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_strText, "$h{key}");

    QTimer::singleShot(0, &d, [&d] {
        static_cast<QLineEdit*>(d.GetDlgItem(CExprInputDlg::IDC_EXPRESSION))->setText("$new");
        static_cast<QPushButton*>(d.GetDlgItem(IDCANCEL))->click();
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(d.m_strText, "$h{key}");
}

TEST(ExprInputDlgTest, ReturnOnAnEmptyEditDoesNotClose)
{
    CExprInputDlg d(50012);
    d.show();
    auto* edit = static_cast<QLineEdit*>(d.GetDlgItem(CExprInputDlg::IDC_EXPRESSION));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), 0);
}
