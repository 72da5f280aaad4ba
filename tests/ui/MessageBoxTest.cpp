// The message with a detail field: the program's output in a read-only field that can be
// selected and copied, the message above it, OK closing it.
#include "platform/MessageBoxCodes.h"
#include "ui/MessageBox.h"
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MessageBoxWithDetail, ShowsTheDetailReadOnlyAndSelectable)
{
    QString strLabel, strDetail;
    bool bReadOnly = false, bSelectable = false;
    QTimer::singleShot(0, [&] {
        auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDlg)
            return;
        for (QLabel* pLabel : pDlg->findChildren<QLabel*>())
            if (!pLabel->text().isEmpty())
                strLabel = pLabel->text();
        if (auto* pField = pDlg->findChild<QPlainTextEdit*>()) {
            strDetail = pField->toPlainText();
            bReadOnly = pField->isReadOnly();
            bSelectable = pField->textInteractionFlags() & Qt::TextSelectableByMouse;
        }
        pDlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(AfxMessageBoxWithDetail("The tool sh ended with exit status 3.", "out\nerr\n", MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(strLabel, "The tool sh ended with exit status 3.");
    EXPECT_EQ(strDetail, "out\nerr\n");
    EXPECT_TRUE(bReadOnly);
    EXPECT_TRUE(bSelectable);
}
