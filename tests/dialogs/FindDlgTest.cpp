// The find dialog and the pane's Find command: the remembered text, options and position, Find
// next storing the search and running it, closing storing the position, one dialog at a time.
#include "DialogTestSupport.h"
#include "dialogs/FindDlg.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include "ui/WndUtil.h"

namespace {
// The fixture plays the script pane: m_lines is the script and m_nCurLine its current line, which
// a search moves through the callbacks of Scope(). The pane's Find command works on m_view and
// m_pDlg, so the tests see the same dialog pointer as the command does.
class FindDlgTest : public DialogTest {
protected:
    void TearDown() override
    {
        // The dialog goes while the settings store and the hooks still exist; the base class then
        // removes those. A test that has already closed the dialog leaves a null pointer here, and
        // deleting null does nothing.
        delete m_pDlg.data();
        DialogTest::TearDown();
    }
    CFindScope Scope()
    {
        CFindScope s;
        s.nLineCount = int(m_lines.size());
        s.nCurLine = m_nCurLine;
        s.fnLineText = [this](int i) { return m_lines[size_t(i)]; };
        s.fnSetCurrentLine = [this](int i) { m_nCurLine = i; };
        return s;
    }
    void Open() { OnEditFind(&m_view, m_pDlg, [this] { return Scope(); }); }
    template <class T> T* Item(int nID) { return qobject_cast<T*>(FindDlgItem(m_pDlg, nID)); }

    QWidget m_view;
    QPointer<CFindDlg> m_pDlg;
    std::vector<std::string> m_lines{"my $x = 1;", "print $x;", "PRINT_X;", "print \"x\";"};
    int m_nCurLine = 0;
};
}

TEST_F(FindDlgTest, OpensWithRememberedStateAndOnlyOnce)
{
    m_pSettings->SetFindState("print", true, true, false);
    Open();
    ASSERT_TRUE(m_pDlg);
    EXPECT_TRUE(m_pDlg->isVisible());
    EXPECT_FALSE(m_pDlg->isModal());
    EXPECT_EQ(Item<QLineEdit>(IDC_FIND_WHAT)->text(), "print");
    EXPECT_TRUE(Item<QCheckBox>(IDC_FIND_MATCH_CASE)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(IDC_FIND_WHOLE_WORD)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(IDC_FIND_UP)->isChecked());

    CFindDlg* first = m_pDlg;
    Open();
    EXPECT_EQ(m_pDlg.data(), first) << "the open dialog is reused";
}

TEST_F(FindDlgTest, FindNextStoresSearchAndMovesLine)
{
    Open();
    ASSERT_TRUE(m_pDlg);
    // Button 1 is Find Next; it stays disabled until the box holds text.
    EXPECT_FALSE(Item<QPushButton>(1)->isEnabled()) << "no text yet";
    QTest::keyClicks(Item<QLineEdit>(IDC_FIND_WHAT), "Print");
    Item<QCheckBox>(IDC_FIND_WHOLE_WORD)->setChecked(true);
    ASSERT_TRUE(Item<QPushButton>(1)->isEnabled());
    QTest::mouseClick(Item<QPushButton>(1), Qt::LeftButton);

    EXPECT_EQ(m_pSettings->GetFindText(), "Print");
    EXPECT_FALSE(m_pSettings->GetFindMatchCase());
    EXPECT_TRUE(m_pSettings->GetFindWholeWord());
    EXPECT_TRUE(m_pSettings->GetFindDown());
    EXPECT_EQ(m_nCurLine, 1);

    QTest::keyClick(Item<QLineEdit>(IDC_FIND_WHAT), Qt::Key_Return);   // Find Next is the default
    EXPECT_EQ(m_nCurLine, 3) << "PRINT_X is no whole word";
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_pDlg) << "Find next keeps the dialog open";
}

TEST_F(FindDlgTest, ClosingRemembersPositionForNextOpening)
{
    // INT_MAX in both coordinates is what a store without a remembered position returns.
    EXPECT_EQ(m_pSettings->GetFindDialogPos(), QPoint(INT_MAX, INT_MAX));
    Open();
    ASSERT_TRUE(m_pDlg);
    m_pDlg->move(123, 77);
    // The position is read back after the move, because a window system may place the frame
    // elsewhere than asked.
    const QPoint where = m_pDlg->frameGeometry().topLeft();
    QTest::keyClick(m_pDlg, Qt::Key_Escape);
    EXPECT_FALSE(m_pDlg) << "the pane forgets the dialog at once";
    EXPECT_EQ(m_pSettings->GetFindDialogPos(), where);
    EXPECT_TRUE(m_pSettings->GetFindText().empty()) << "closing stores no search";

    // Deletions queued by deleteLater otherwise wait for an event loop, and none runs between
    // these steps.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Open();
    ASSERT_TRUE(m_pDlg);
    EXPECT_EQ(m_pDlg->frameGeometry().topLeft(), where);
}
