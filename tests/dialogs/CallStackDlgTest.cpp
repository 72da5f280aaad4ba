// CCallStackDlg: the packed lists, the rows, Go to as default button only for frames of this
// script, the frame it chooses and the line the document's script view moves to.
#include "DbgDlgFixture.h"
#include "dialogs/CallStackDlg.h"
#include "platform/StringTable.h"
#include "views/LineListBox.h"
#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {
const std::string S = "\x1e";   // the list separator

class CallStackDlgTest : public DbgDlgTest {
protected:
    void SetUp() override
    {
        DbgDlgTest::SetUp();
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("lib"));
        QFile f(m_dir.filePath("lib/X.pm"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        m_base = CPath(m_dir.path().toStdString());
        m_script = CPath(m_dir.filePath("lib/X.pm").toStdString());
    }
    // A dialog on three frames: main::f in the script (relative name), main::g in another file,
    // and main::h in the script by its full path with line text sLine3.
    CCallStackDlg* Make(const std::string& sLine3 = "30")
    {
        m_pDlg = std::make_unique<CCallStackDlg>(
            m_script, m_base, "main::f" + S + "main::g" + S + "main::h" + S,
            "lib/X.pm" + S + "other.pl" + S + m_script.GetString() + S, "10" + S + "20" + S + sLine3 + S);
        m_pDlg->show();
        return m_pDlg.get();
    }
    void Select(int i)
    {
        CLineListBox* list = m_pDlg->GetFrameList();
        list->m_nCurLine = i;
        m_pDlg->OnSelChange();
    }
    CPath m_base, m_script;
    std::unique_ptr<CCallStackDlg> m_pDlg;
};
}

TEST(CallStackUnpackTest, PiecesUpToTheLastSeparator)
{
    struct Case {
        const char* name;
        std::string packed;
        std::vector<std::string> pieces;
    } cases[] = {
        {"empty", "", {}},
        {"two frames", "a" + S + "b" + S, {"a", "b"}},
        {"an empty frame kept", "a" + S + S, {"a", ""}},
        {"no trailing separator: the remainder goes", "a" + S + "b", {"a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnpackCallStackList(c.packed), c.pieces) << c.name;
}

TEST_F(CallStackDlgTest, EmptyListsGiveNoRowsAndOKAsDefault)
{
    CCallStackDlg dlg(m_script, m_base, "", "", "");
    dlg.show();
    EXPECT_EQ(dlg.GetFrameList()->GetLineCount(), 0);
    EXPECT_FALSE(dlg.GetGotoButton()->isEnabled());
    EXPECT_TRUE(dlg.GetOkButton()->isDefault());
}

TEST_F(CallStackDlgTest, RowsShowTextFileAndLineAndMissingPiecesAsEmpty)
{
    // Fewer files and lines than texts: the missing pieces are empty.
    CCallStackDlg dlg(m_script, m_base, "main::f" + S + "main::g" + S, "a.pl" + S, "");
    dlg.show();
    const std::string strFormat = LoadString(50034);
    auto expected = [&](const std::string& a, const std::string& b, const std::string& c) {
        QString s = QString::fromStdString(strFormat);
        return s.replace("%1", QString::fromStdString(a)).replace("%2", QString::fromStdString(b))
            .replace("%3", QString::fromStdString(c)).toStdString();
    };
    ASSERT_EQ(dlg.GetFrameList()->m_lines.size(), 2u);
    EXPECT_EQ(dlg.GetFrameList()->m_lines[0], expected("main::f", "a.pl", ""));
    EXPECT_EQ(dlg.GetFrameList()->m_lines[1], expected("main::g", "", ""));
    // Row 1 has no file: Go to is off and OK is the default.
    dlg.GetFrameList()->m_nCurLine = 1;
    dlg.OnSelChange();
    EXPECT_FALSE(dlg.GetGotoButton()->isEnabled());
    EXPECT_TRUE(dlg.GetOkButton()->isDefault());
}

TEST_F(CallStackDlgTest, FileNamesShowControlCharactersEscapedAndMatchByTheirBytes)
{
    // The debugger sends a name as its bytes; only 0x1E, the list separator, cannot travel and
    // comes escaped, so that name matches no file.
    struct Case {
        const char* name;
        std::string file;       // on disk, in the base directory, and the script of the dialog
        std::string sent;       // the file name the debugger sends
        std::string shown;      // what the row shows of it
        bool bMatches;          // Go to is the default: the frame is the script
    } cases[] = {
        {"newline", "new\nline.pl", "new\nline.pl", "new\\nline.pl", true},
        {"tab, CR, DEL and other controls", "a\tb\rc\x7f\x01.pl", "a\tb\rc\x7f\x01.pl",
         "a\\tb\\rc\\x{7f}\\x{01}.pl", true},
        {"UTF-8 and a backslash as they are", "caf\xc3\xa9\\x.pl", "caf\xc3\xa9\\x.pl", "caf\xc3\xa9\\x.pl", true},
        {"the list separator arrives escaped", "rec\x1esep.pl", "rec\\x{1e}sep.pl", "rec\\x{1e}sep.pl", false},
    };
    const std::string strFormat = LoadString(50034);
    for (const Case& c : cases) {
        QFile f(m_dir.filePath(QString::fromStdString(c.file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.name;
        f.close();
        const CPath script(m_dir.filePath(QString::fromStdString(c.file)).toStdString());
        CCallStackDlg dlg(script, m_base, "main::f" + S, c.sent + S, "7" + S);
        dlg.show();
        ASSERT_EQ(dlg.GetFrameList()->m_lines.size(), 1u) << c.name;
        EXPECT_NE(dlg.GetFrameList()->m_lines[0].find(c.shown), std::string::npos) << c.name;
        EXPECT_EQ(dlg.GetFrameList()->m_lines[0].find_first_of(std::string("\t\n\r\x01\x1e\x7f")),
                  std::string::npos) << c.name;
        dlg.GetFrameList()->m_nCurLine = 0;
        dlg.OnSelChange();
        EXPECT_EQ(dlg.GetGotoButton()->isDefault(), c.bMatches) << c.name;
        dlg.GetGotoButton()->click();
        EXPECT_EQ(dlg.GetChosenLine(), c.bMatches ? 7 : 0) << c.name;
    }
}

TEST_F(CallStackDlgTest, GoToIsTheDefaultOnlyForFramesOfThisScript)
{
    Make();
    struct Case {
        int nRow;
        bool bGotoDefault;
    } cases[] = {{0, true}, {1, false}, {2, true}};
    for (const Case& c : cases) {
        Select(c.nRow);
        EXPECT_TRUE(m_pDlg->GetGotoButton()->isEnabled()) << c.nRow;
        EXPECT_EQ(m_pDlg->GetGotoButton()->isDefault(), c.bGotoDefault) << c.nRow;
        EXPECT_NE(m_pDlg->GetOkButton()->isDefault(), c.bGotoDefault) << c.nRow;
    }
}

// Go to chooses the frame wherever it stands (the document shows its file when it can); only a
// frame of this script gives a line for the view to move to at once.
TEST_F(CallStackDlgTest, GoToChoosesTheFrameAndGivesALineOnlyInThisScript)
{
    for (const int nRow : {1, 2}) {
        Make();
        EXPECT_EQ(m_pDlg->GetChosenFrame(), -1);
        Select(nRow);
        m_pDlg->GetGotoButton()->click();
        EXPECT_FALSE(m_pDlg->isVisible()) << nRow;
        EXPECT_EQ(m_pDlg->GetChosenFrame(), nRow);
        EXPECT_EQ(m_pDlg->GetChosenLine(), nRow == 2 ? 30 : 0);
    }
}

TEST_F(CallStackDlgTest, DoubleClickOnAFrameOfThisScriptMovesTheView)
{
    m_pView->SetCurrentLine(0);
    QTimer::singleShot(0, [] {
        auto* dlg = dynamic_cast<CCallStackDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        CLineListBox* list = dlg->GetFrameList();
        const int nRow = 2;   // main::h, line 30
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, nRow * list->GetLineHeight() + 2));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, nRow * list->GetLineHeight() + 2));
    });
    EXPECT_EQ(ShowCallStackDialog(m_script, m_base, "a" + S + "b" + S + "c" + S,
                                  "other.pl" + S + "other.pl" + S + "lib/X.pm" + S, "1" + S + "2" + S + "30" + S),
              CCallStackDlg::IDC_GOTO);
    EXPECT_EQ(m_pView->GetCurrentLine(), 29);
}

TEST_F(CallStackDlgTest, ALineOfZeroOrNoNumberClosesWithoutMovingTheView)
{
    for (const char* pszLine : {"0", "abc", ""}) {
        m_pView->SetCurrentLine(5);
        QTimer::singleShot(0, [] {
            auto* dlg = dynamic_cast<CCallStackDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->GetGotoButton()->click();
        });
        EXPECT_EQ(ShowCallStackDialog(m_script, m_base, "f" + S, "lib/X.pm" + S, std::string(pszLine) + S),
                  CCallStackDlg::IDC_GOTO)
            << pszLine;
        EXPECT_EQ(m_pView->GetCurrentLine(), 5) << pszLine;
    }
}
