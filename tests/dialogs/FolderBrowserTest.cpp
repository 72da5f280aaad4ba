// The folder browser: a chosen folder, cancelling, and a selection that is not a directory.
#include "DialogTestSupport.h"
#include "dialogs/FolderBrowser.h"
#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {
// Answers the next folder dialog: accepts (with its initial folder) or rejects it.
void AnswerDialog(bool bAccept)
{
    AnswerModal<QFileDialog>([bAccept](QFileDialog* dlg) {
        QDialog* d = dlg;
        if (bAccept)
            d->accept();
        else
            d->reject();
    });
}
}

class FolderBrowserTest : public DialogTest {};

TEST_F(FolderBrowserTest, AcceptedSelectionIsChosen)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
    const std::string sub = QDir::cleanPath(m_dir.filePath("sub")).toStdString();
    CFolderBrowser browser(50075);
    EXPECT_FALSE(browser.m_strTitle.empty());
    browser.SetInitialSelection(sub);
    AnswerDialog(true);
    EXPECT_EQ(browser.Browse(), 1);
    EXPECT_EQ(browser.GetFolder(), sub);
}

TEST_F(FolderBrowserTest, CancelReturnsTwoAndNoFolder)
{
    CFolderBrowser browser(0);
    browser.SetInitialSelection(m_dir.path().toStdString());
    AnswerDialog(false);
    EXPECT_EQ(browser.Browse(), 2);
    EXPECT_TRUE(browser.GetFolder().empty());
}

TEST_F(FolderBrowserTest, SelectionThatIsNoDirectoryIsAnError)
{
    CFolderBrowser browser(0);
    browser.SetInitialSelection(m_dir.filePath("missing").toStdString());
    EXPECT_EQ(browser.Browse(), -1);   // no dialog is shown, so none needs answering
    EXPECT_TRUE(browser.GetFolder().empty());
}
