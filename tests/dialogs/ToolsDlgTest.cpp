// The tools dialog: fields of the selected tool, committing edits on focus loss, add with the
// 16-tool limit, remove and move, macro insertion over the selection, the browse buttons, and
// the validation that OK and Cancel run.
#include "DialogTestSupport.h"
#include "platform/StringTable.h"
#include "tools/ToolList.h"
#include "tools/ToolMacroList.h"
#include "dialogs/ToolsDlg.h"
#include "ui/AccelListBox.h"
#include "ui/CmdToolBar.h"
#include "ui/ListEditBar.h"
#include "ui/MenuButton.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// These tests run CToolsDlg over a CToolList of three tools that the fixture owns, and compare the
// widgets with the list, since the dialog writes its edits straight into it. A test prepares the
// tools first and then calls Open, which builds and activates the dialog. Click and Command act on
// it and deliver posted events before returning, so the results can be checked at once. Message
// boxes are recorded in m_boxes, and m_nAnswer supplies the reply to a question.
class ToolsDlgTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        m_tools.Add({"Edit", "sh", "$(FilePath)", ""});
        m_tools.Add({"Lint", "sh", "-c true", ""});
        m_tools.Add({"Tidy", "sh", "", ""});
    }
    void TearDown() override
    {
        // The dialog holds pointers to m_tools and to the macro list from m_pSettings, so it goes
        // before the base fixture is torn down.
        m_pDlg.reset();
        DialogTest::TearDown();
    }
    void Open()
    {
        // Calling Open again replaces the previous dialog, which lets one test open it once per
        // case.
        m_pDlg = std::make_unique<CToolsDlg>(&m_tools, m_pSettings->GetToolMacros());
        m_pDlg->show();
        m_pDlg->activateWindow();
        // Qt gives keyboard focus only within the active window, and the commits on focus loss
        // depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pDlg.get()));
    }
    QLineEdit* Edit(int nID) { return qobject_cast<QLineEdit*>(m_pDlg->GetDlgItem(nID)); }
    CAccelListBox* List() { return static_cast<CAccelListBox*>(m_pDlg->GetDlgItem(CToolsDlg::IDC_TOOL_LIST)); }
    QStringList Lines()
    {
        QStringList t;
        for (int i = 0; i < List()->count(); ++i)
            t << List()->item(i)->text();
        return t;
    }
    // Reads the menu texts from the tool list itself, while Lines reads them from the list box.
    // Checking both shows that the two stay in step.
    std::vector<std::string> MenuTexts() const
    {
        std::vector<std::string> t;
        for (int i = 0; i < m_tools.GetCount(); ++i)
            t.push_back(m_tools.GetAt(i)->m_strMenuText);
        return t;
    }
    void Command(UINT nID)
    {
        m_pDlg->DoCommand(nID);
        QCoreApplication::sendPostedEvents();
    }
    // Clicks a button of the dialog and lets posted commands run.
    void Click(int nID)
    {
        QTest::mouseClick(m_pDlg->GetDlgItem(nID), Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
    }

    CToolList m_tools;
    std::unique_ptr<CToolsDlg> m_pDlg;
};
}

TEST_F(ToolsDlgTest, ShowsListAndSelectedTool)
{
    Open();
    EXPECT_EQ(Lines(), QStringList({"Edit", "Lint", "Tidy"}));
    EXPECT_EQ(List()->GetCurSel(), 0);
    EXPECT_EQ(Edit(CToolsDlg::IDC_TOOL_MENU_TEXT)->text(), "Edit");
    EXPECT_EQ(Edit(CToolsDlg::IDC_TOOL_ARGUMENTS)->text(), "$(FilePath)");
    List()->SetCurSel(1);
    EXPECT_EQ(Edit(CToolsDlg::IDC_TOOL_ARGUMENTS)->text(), "-c true");

    CCmdToolBar* bar = static_cast<CListEditBar*>(m_pDlg->GetDlgItem(CToolsDlg::IDC_TOOL_LIST_BAR))->GetCmdToolBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetButtonCount(), 4);
    // Ids and images are listed in button order, so the ids are not ascending and image 1 does not
    // occur.
    const UINT commands[] = {32794, 32791, 32793, 32792};
    const int images[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bar->GetButtonCommand(i), commands[i]);
        EXPECT_EQ(bar->GetButtonImage(i), images[i]);
    }
}

TEST_F(ToolsDlgTest, EditsCommitOnFocusLossAndEmptyMenuTextReverts)
{
    Open();
    QLineEdit* menu = Edit(CToolsDlg::IDC_TOOL_MENU_TEXT);
    QLineEdit* dir = Edit(CToolsDlg::IDC_TOOL_DIRECTORY);
    menu->setFocus();
    // Clearing the text changes nothing in the tool yet; moving the focus to the directory field
    // is what triggers the check and the revert.
    menu->clear();
    dir->setFocus();
    EXPECT_EQ(menu->text(), "Edit") << "an emptied menu text shows the old one again";
    EXPECT_EQ(Lines().first(), "Edit");
    EXPECT_EQ(m_tools.GetAt(0)->m_strMenuText, "Edit");

    // The directory field still has the focus from above, so the next line makes it lose the focus
    // and commit.
    dir->setText("/tmp");
    menu->setFocus();
    EXPECT_EQ(m_tools.GetAt(0)->m_strDirectory, "/tmp");
    menu->setText("Open");
    List()->setFocus();
    EXPECT_EQ(m_tools.GetAt(0)->m_strMenuText, "Open");
    EXPECT_EQ(Lines(), QStringList({"Open", "Lint", "Tidy"}));
    EXPECT_EQ(List()->GetCurSel(), 0);

    QLineEdit* cmd = Edit(CToolsDlg::IDC_TOOL_COMMAND);
    cmd->setFocus();
    cmd->clear();
    List()->setFocus();
    EXPECT_EQ(m_tools.GetAt(0)->m_strCommand, "") << "an empty command is taken as it is";
}

TEST_F(ToolsDlgTest, AddSelectsNewToolAndSeventeenthIsRefused)
{
    Open();
    Command(CToolsDlg::ID_TOOL_ADD);
    ASSERT_EQ(m_tools.GetCount(), 4);
    EXPECT_EQ(m_tools.GetAt(3)->m_strMenuText, LoadString(50074));
    EXPECT_EQ(m_tools.GetAt(3)->m_strCommand, "");
    EXPECT_EQ(List()->GetCurSel(), 3);
    QLineEdit* menu = Edit(CToolsDlg::IDC_TOOL_MENU_TEXT);
    // The new tool's placeholder text is focused and fully selected, so typing replaces it.
    EXPECT_TRUE(menu->hasFocus());
    EXPECT_EQ(menu->selectedText(), LoadQString(50074));

    // Twelve more adds take the list from 4 to 16. No message may appear up to here, as the
    // sixteenth tool is still allowed.
    while (m_tools.GetCount() < 16)
        Command(CToolsDlg::ID_TOOL_ADD);
    EXPECT_TRUE(m_boxes.empty());
    QTest::keyClick(List(), Qt::Key_Insert);   // the list's accelerator for Add
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_tools.GetCount(), 16);
    EXPECT_EQ(List()->count(), 16);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, FormatString1(50010, "16"));
    // The comparison above would also hold if string 50010 had no place for the number, so the
    // number is looked for separately.
    EXPECT_TRUE(m_boxes[0].text.contains("16"));
    EXPECT_EQ(m_boxes[0].nType, MB_ICONEXCLAMATION);
    EXPECT_EQ(m_boxes[0].nHelpId, 50010u);
}

TEST_F(ToolsDlgTest, RemoveAndMove)
{
    Open();
    List()->SetCurSel(0);
    Command(CToolsDlg::ID_TOOL_MOVE_UP);   // first line up: nothing
    EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"Edit", "Lint", "Tidy"}));
    // Edit and Lint change places and the selection follows the moved tool from row 0 to row 1, so
    // the fields still show Edit.
    Command(CToolsDlg::ID_TOOL_MOVE_DOWN);
    EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"Lint", "Edit", "Tidy"}));
    EXPECT_EQ(Lines(), QStringList({"Lint", "Edit", "Tidy"}));
    EXPECT_EQ(List()->GetCurSel(), 1);
    EXPECT_EQ(Edit(CToolsDlg::IDC_TOOL_MENU_TEXT)->text(), "Edit");
    List()->SetCurSel(2);
    Command(CToolsDlg::ID_TOOL_MOVE_DOWN);   // last line down: nothing
    EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"Lint", "Edit", "Tidy"}));

    Command(CToolsDlg::ID_TOOL_REMOVE);   // the last line: the new last line is selected
    EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"Lint", "Edit"}));
    EXPECT_EQ(List()->GetCurSel(), 1);
    EXPECT_EQ(Edit(CToolsDlg::IDC_TOOL_MENU_TEXT)->text(), "Edit");
    // The first of these removes Edit at row 1, which leaves Lint selected at row 0; the second
    // empties the list.
    Command(CToolsDlg::ID_TOOL_REMOVE);
    Command(CToolsDlg::ID_TOOL_REMOVE);
    EXPECT_EQ(m_tools.GetCount(), 0);
    for (int nID : {CToolsDlg::IDC_TOOL_MENU_TEXT, CToolsDlg::IDC_TOOL_COMMAND, CToolsDlg::IDC_TOOL_ARGUMENTS,
                    CToolsDlg::IDC_TOOL_DIRECTORY}) {
        EXPECT_TRUE(Edit(nID)->text().isEmpty()) << nID;
        EXPECT_FALSE(Edit(nID)->isEnabled()) << nID;
    }
    for (int nID : {CToolsDlg::IDC_TOOL_BROWSE_COMMAND, CToolsDlg::IDC_TOOL_BROWSE_DIRECTORY, CToolsDlg::IDC_TOOL_MACRO})
        EXPECT_FALSE(m_pDlg->GetDlgItem(nID)->isEnabled()) << nID;
    Command(CToolsDlg::ID_TOOL_REMOVE);   // nothing selected: nothing happens
    Command(CToolsDlg::ID_TOOL_MOVE_UP);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ToolsDlgTest, MacroReplacesArgumentSelection)
{
    Open();
    QLineEdit* args = Edit(CToolsDlg::IDC_TOOL_ARGUMENTS);
    args->setFocus();
    args->setText("-x OLD -y");
    // Position 3 and length 3 cover exactly "OLD" after "-x ".
    args->setSelection(3, 3);
    // The button takes the focus when clicked; its menu opens; the first item is the file path.
    QTimer::singleShot(0, [] {
        // The timer is started before the click so that this callback is already waiting when the
        // menu opens.
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    Click(CToolsDlg::IDC_TOOL_MACRO);
    m_pDlg->activateWindow();   // the popup took the activation
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pDlg.get()));
    // Choices count from 1 and macros from 0, so choice 1 is the macro at index 0.
    EXPECT_EQ(static_cast<CMenuButton*>(m_pDlg->GetDlgItem(CToolsDlg::IDC_TOOL_MACRO))->GetLastChoice(), 1);
    const QString name = QString::fromStdString(m_pSettings->GetToolMacros()->GetName(0));
    EXPECT_EQ(args->text(), "-x " + name + " -y");
    EXPECT_TRUE(args->hasFocus());
    // The cursor stands right behind the inserted name, which begins at position 3.
    EXPECT_EQ(args->cursorPosition(), 3 + name.size());
    // The insertion reaches the tool when the arguments field loses the focus, as with typed text.
    List()->setFocus();
    EXPECT_EQ(QString::fromStdString(m_tools.GetAt(0)->m_strArguments), "-x " + name + " -y");
}

TEST_F(ToolsDlgTest, BrowseButtonsFillCommandAndDirectory)
{
    const QString program = m_dir.filePath("mytool.sh");
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("work"));
    const QString work = QDir::cleanPath(m_dir.filePath("work"));
    // This program is never created here; only its directory matters, as the place where the file
    // dialog starts.
    m_tools.GetAt(0)->m_strCommand = m_dir.filePath("old-program").toStdString();
    m_tools.GetAt(0)->m_strDirectory = work.toStdString();
    Open();

    QString startDir;
    AnswerModal<QFileDialog>([&](QFileDialog* dlg) {
        startDir = dlg->directory().absolutePath();
        // What the user types into the focused name field, then Open.
        if (auto* name = dlg->findChild<QLineEdit*>("fileNameEdit"))
            name->setText(program);
        // QFileDialog declares accept as protected while QDialog has it public. The cast makes the
        // call compile, and virtual dispatch still runs the file dialog's own version.
        static_cast<QDialog*>(dlg)->accept();
    });
    Click(CToolsDlg::IDC_TOOL_BROWSE_COMMAND);
    EXPECT_EQ(QDir::cleanPath(startDir), QDir::cleanPath(m_dir.path())) << "starts in the command's directory";
    EXPECT_EQ(Edit(CToolsDlg::IDC_TOOL_COMMAND)->text(), program);
    EXPECT_EQ(QString::fromStdString(m_tools.GetAt(0)->m_strCommand), program);

    // With the tool's directory emptied, the later check can pass only if browsing writes the
    // folder back into the tool, not just into the edit.
    m_tools.GetAt(0)->m_strDirectory.clear();   // the edit still shows the folder
    AnswerModal<QFileDialog>([](QFileDialog* dlg) { static_cast<QDialog*>(dlg)->accept(); });
    Click(CToolsDlg::IDC_TOOL_BROWSE_DIRECTORY);
    EXPECT_EQ(Edit(CToolsDlg::IDC_TOOL_DIRECTORY)->text(), work) << "the initial selection is chosen";
    EXPECT_EQ(QString::fromStdString(m_tools.GetAt(0)->m_strDirectory), work);

    AnswerModal<QFileDialog>([](QFileDialog* dlg) { dlg->reject(); });
    Click(CToolsDlg::IDC_TOOL_BROWSE_COMMAND);
    EXPECT_EQ(QString::fromStdString(m_tools.GetAt(0)->m_strCommand), program) << "cancel changes nothing";
}

namespace {
// One command for the second tool and the outcome expected from both OK and Cancel. Where no
// question is asked, nAnswer has no effect on the result.
struct ValidationCase {
    const char* name;
    std::string command;
    int nAnswer;          // what the question answers
    bool bCloses;
    UINT nMessage;        // 0: none
};
}

TEST_F(ToolsDlgTest, OkAndCancelValidateEveryTool)
{
    const std::string existing = m_dir.filePath("script.sh").toStdString();
    {
        // The file is created empty and gets no execute permission, yet the case expects no
        // message: for a path, existing is enough.
        QFile f(QString::fromStdString(existing));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The empty command is paired with IDNO, the answer that lets a missing program pass, and the
    // dialog still stays open. An empty command cannot be waved through.
    const ValidationCase cases[] = {
        {"bare name on the search path", "sh", IDYES, true, 0},
        {"existing path", existing, IDYES, true, 0},
        {"empty command", "", IDNO, false, 50008},
        {"missing program, Yes returns to it", "perlscope-no-such-tool", IDYES, false, 50009},
        {"missing program, closing the question returns to it", "perlscope-no-such-tool", IDCANCEL, false, 50009},
        {"missing program, No accepts it", "perlscope-no-such-tool", IDNO, true, 50009},
        {"missing path", m_dir.filePath("gone/tool").toStdString(), IDNO, true, 50009},
    };
    for (UINT button : {UINT(IDOK), UINT(IDCANCEL)}) {
        for (const ValidationCase& c : cases) {
            m_boxes.clear();
            m_nAnswer = c.nAnswer;
            // The command under test belongs to tool 1 while row 0 is selected, so the check has
            // to go through the whole list, not just the tool on display.
            m_tools.GetAt(1)->m_strCommand = c.command;
            Open();
            List()->SetCurSel(0);
            Click(int(button));
            const std::string what = std::string(c.name) + (button == IDOK ? " (OK)" : " (Cancel)");
            EXPECT_EQ(m_pDlg->isVisible(), !c.bCloses) << what;
            if (c.bCloses) {
                // The result is the id of the pressed button, so a Cancel that passes validation
                // still reports IDCANCEL.
                EXPECT_EQ(m_pDlg->result(), int(button)) << what;
            }
            if (c.nMessage == 0) {
                EXPECT_TRUE(m_boxes.empty()) << what;
                continue;
            }
            ASSERT_EQ(m_boxes.size(), 1u) << what;
            EXPECT_EQ(m_boxes[0].nHelpId, c.nMessage) << what;
            if (c.nMessage == 50008) {
                EXPECT_EQ(m_boxes[0].text, FormatString1(50008, "Lint")) << what;
                EXPECT_EQ(m_boxes[0].nType, MB_ICONEXCLAMATION) << what;
            } else {
                EXPECT_EQ(m_boxes[0].text, FormatString2(50009, QString::fromStdString(c.command), "Lint")) << what;
                EXPECT_EQ(m_boxes[0].nType, MB_YESNO | MB_ICONEXCLAMATION) << what;
            }
            // When the dialog stays open, the selection has moved from row 0 to the tool at fault,
            // and its command is focused and fully selected, ready to be overtyped.
            if (!c.bCloses) {
                EXPECT_EQ(List()->GetCurSel(), 1) << what;
                QLineEdit* cmd = Edit(CToolsDlg::IDC_TOOL_COMMAND);
                EXPECT_TRUE(cmd->hasFocus()) << what;
                EXPECT_EQ(cmd->selectedText(), cmd->text()) << what;
            }
        }
    }
}

TEST_F(ToolsDlgTest, CancelKeepsChangesAndCommitsTheEditBeingTyped)
{
    Open();
    QLineEdit* menu = Edit(CToolsDlg::IDC_TOOL_MENU_TEXT);
    menu->setFocus();
    menu->setText("Renamed");
    Command(CToolsDlg::ID_TOOL_ADD);    // commits the rename, adds a tool without a command
    QLineEdit* cmd = Edit(CToolsDlg::IDC_TOOL_COMMAND);
    cmd->setFocus();
    cmd->setText("sh");                 // still being typed when Cancel is pressed
    // Cancel has to commit "sh" before it validates. Otherwise the added tool would still have an
    // empty command, and message 50008 would keep the dialog open.
    Click(IDCANCEL);
    EXPECT_FALSE(m_pDlg->isVisible());
    EXPECT_TRUE(m_boxes.empty());
    ASSERT_EQ(m_tools.GetCount(), 4);
    EXPECT_EQ(m_tools.GetAt(0)->m_strMenuText, "Renamed");
    EXPECT_EQ(m_tools.GetAt(3)->m_strCommand, "sh");
}

TEST_F(ToolsDlgTest, EmptyListAndNoMacroList)
{
    CToolList empty;
    CToolsDlg dlg(&empty, nullptr);
    dlg.show();
    // This check means something only after show, because the child of a hidden window reports
    // itself as not visible in any case.
    EXPECT_FALSE(dlg.GetDlgItem(CToolsDlg::IDC_TOOL_MACRO)->isVisible());
    EXPECT_FALSE(dlg.GetDlgItem(CToolsDlg::IDC_TOOL_COMMAND)->isEnabled());
    // With no tool selected, remove and move are ignored, and OK closes at once since there is no
    // tool to validate.
    dlg.DoCommand(CToolsDlg::ID_TOOL_REMOVE);
    dlg.DoCommand(CToolsDlg::ID_TOOL_MOVE_DOWN);
    dlg.DoCommand(IDOK);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_TRUE(m_boxes.empty());
}
