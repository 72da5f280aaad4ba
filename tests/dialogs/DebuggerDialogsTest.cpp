// The console (statement, output file shown and deleted, files it must not take), the evaluate dialog (the value's round
// trip through the watch exchange, adding to the watches) and the raw command dialog, with their
// histories in the profile.
#include "DbgDlgFixture.h"
#include "dialogs/CommandDlg.h"
#include "dialogs/ConsoleDlg.h"
#include "dialogs/EvaluateDlg.h"
#include "res/Resource.h"
#include "ui/HistoryCombo.h"
#include "views/ViewUtil.h"
#include "views/WatchListView.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {
// Takes the three dialogs through a full exchange: text is typed, a command reaches the document,
// a reply comes back and the dialog shows it or closes. The console tests after the first use
// onCommand to replace the normal answer with a bad path or a lost channel. Dialogs opened by a
// document command are reached through OnNextDialog, and those built in the test through a zero
// timer. Either must be set up before the modal loop starts, and results are copied to locals for
// checking after it ends.
void Click(CBaseDialog* dlg, int nID) { static_cast<QPushButton*>(dlg->GetDlgItem(nID))->click(); }
void Type(CHistoryCombo* combo, const QString& text) { combo->setEditText(text); }
void Type(QLineEdit* line, const QString& text) { line->setText(text); }
}

TEST_F(DbgDlgTest, ConsoleShowsTheOutputFileAndDeletesIt)
{
    FakeDebugger debugger(m_doc);
    debugger.consoleOutput = "42\nline two\n";
    QString output;
    // Both flags start opposite to the expected result, so they fail the test if the callback
    // never runs.
    bool bRunBefore = true, bActive = false;
    OnNextDialog<CConsoleDlg>([&](CConsoleDlg* dlg) {
        // The document knows the console as its active dialog only while it is open; the pointer
        // is checked to be null again after Run.
        bActive = m_doc.GetActiveDialog() == dlg;
        // Read before anything is typed: with an empty input line there is nothing to run, so the
        // button is disabled.
        bRunBefore = dlg->GetDlgItem(CConsoleDlg::IDC_RUN)->isEnabled();
        Type(dlg->GetCommandBox(), "print 42");
        QTest::keyClick(dlg->GetCommandBox(), Qt::Key_Return);
        output = dlg->GetOutput()->toPlainText();
        Click(dlg, IDCANCEL);
    });
    Run(ID_DEBUG_CONSOLE);
    EXPECT_TRUE(bActive);
    EXPECT_EQ(m_doc.GetActiveDialog(), nullptr);
    EXPECT_FALSE(bRunBefore);
    EXPECT_EQ(debugger.commands, std::vector<std::string>({"x print 42"}));
    EXPECT_EQ(output, "> print 42\n42\nline two");
    // Stops the test here if no file was handed out, since the next line indexes the first one.
    ASSERT_EQ(debugger.consoleFiles.size(), 1u);
    // The document still exists at this point, so the file was removed during the console's
    // exchange and not by the document's destruction.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(debugger.consoleFiles[0])));
    EXPECT_EQ(m_pSettings->GetConsoleHistory(), std::vector<std::string>{"print 42"});
}

TEST_F(DbgDlgTest, ConsoleFileThatVanishedAddsNoOutput)
{
    FakeDebugger debugger(m_doc);
    // Only a path is formed and no file is created, so the reply names something that cannot be
    // opened.
    const std::string missing = m_dir.filePath("gone.txt").toStdString();
    debugger.onCommand = [&](const std::string&) {
        // Returning true after this reply keeps Answer from running, which would make a real
        // output file and reply with its path.
        m_doc.SetReply(missing + "\n");
        return true;
    };
    CConsoleTranscript transcript;
    CConsoleDlg dlg(&m_doc, transcript);
    QString output;
    bool bOpen = false;
    QTimer::singleShot(0, &dlg, [&] {
        Type(dlg.GetCommandBox(), "warn 1");
        Click(&dlg, CConsoleDlg::IDC_RUN);
        output = dlg.GetOutput()->toPlainText();
        bOpen = dlg.isVisible();
        Click(&dlg, IDCANCEL);
    });
    // IDCANCEL comes from the click in the callback. A console that treated the unreadable file as
    // a lost exchange would have ended with RESULT_LOST instead.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(output, "> warn 1");
    EXPECT_TRUE(bOpen);
}

TEST_F(DbgDlgTest, ConsoleNeverReadsOrDeletesAFileTheDocumentDidNotMake)
{
    FakeDebugger debugger(m_doc);
    // The file exists and can be read, so only its origin sets it apart: its path never came from
    // the document's NewTempFile.
    QFile precious(m_dir.filePath("precious.txt"));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me\n");
    precious.close();
    debugger.onCommand = [&](const std::string&) {
        m_doc.SetReply(precious.fileName().toStdString() + "\n");
        return true;
    };
    CConsoleTranscript transcript;
    CConsoleDlg dlg(&m_doc, transcript);
    QString output;
    QTimer::singleShot(0, &dlg, [&] {
        Type(dlg.GetCommandBox(), "1");
        Click(&dlg, CConsoleDlg::IDC_RUN);
        output = dlg.GetOutput()->toPlainText();
        Click(&dlg, IDCANCEL);
    });
    dlg.DoModal();
    // The echo stands alone, with no "keep me" below it, so the content was not read into the
    // transcript.
    EXPECT_EQ(output, "> 1");
    EXPECT_TRUE(precious.exists());
}

TEST_F(DbgDlgTest, ConsoleEndsWithMinusOneOnALostExchange)
{
    FakeDebugger debugger(m_doc);
    debugger.onCommand = [this](const std::string&) {
        // Releases the channel while the console waits for its reply, and sends none.
        m_doc.OnChannelReleased();
        return true;
    };
    CConsoleTranscript transcript;
    CConsoleDlg dlg(&m_doc, transcript);
    // Nothing here closes the dialog: it has to end itself when the exchange is lost, or DoModal
    // would not return.
    QTimer::singleShot(0, &dlg, [&] {
        Type(dlg.GetCommandBox(), "print 1");
        Click(&dlg, CConsoleDlg::IDC_RUN);
    });
    EXPECT_EQ(dlg.DoModal(), CConsoleDlg::RESULT_LOST);
}

TEST_F(DbgDlgTest, EvaluateShowsTheValueThatComesBackThroughWatches)
{
    FakeDebugger debugger(m_doc);
    // FakeDebugger takes the text before the first \x1e of the watch record as the expression,
    // looks it up here and writes the value back in its place: "$h{a}" becomes "[1, 2]".
    debugger.values["$h{a}"] = "[1, 2]";
    QString result, afterEdit;
    OnNextDialog<CEvaluateDlg>([&](CEvaluateDlg* dlg) {
        Type(dlg->GetExpressionBox(), "$h{a}");
        QTest::keyClick(dlg->GetExpressionBox()->lineEdit(), Qt::Key_Return);
        // The value may arrive after the key press has returned, so the wait keeps events running
        // for up to two seconds until the field fills.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->GetResult()->text().isEmpty(); }, 2000));
        result = dlg->GetResult()->text();
        // A changed expression drops the value of the old one.
        Type(dlg->GetExpressionBox(), "$h{b}");
        afterEdit = dlg->GetResult()->text();
        Click(dlg, IDCANCEL);
    });
    Run(ID_DEBUG_EVALUATE);
    EXPECT_EQ(result, "[1, 2]");
    EXPECT_TRUE(afterEdit.isEmpty());
    EXPECT_EQ(debugger.commands, std::vector<std::string>({"watches"}));
    EXPECT_EQ(Profile::GetString(CEvaluateDlg::kHistorySection, "Item0"), "$h{a}");
    // Without the dialog the exchange record carries no expression.
    EXPECT_EQ(m_doc.GetWatches().substr(0, 1), "\x1e");
}

TEST_F(DbgDlgTest, EvaluateAddsTheExpressionToTheWatchList)
{
    auto* list = new CWatchListView(m_pFrame.get());
    SetControlId(list, IDC_WATCH_LIST);
    // No FakeDebugger polls in this test, so the command queued by the dialog stays pending and
    // can be read from the document at the end.
    CEvaluateDlg dlg(&m_doc);
    QTimer::singleShot(0, &dlg, [&] {
        Type(dlg.GetExpressionBox(), "@ARGV");
        Click(&dlg, CEvaluateDlg::IDC_ADD_WATCH);
        Click(&dlg, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(m_pSettings->GetWatchList(), std::vector<std::string>({"@ARGV"}));
    EXPECT_EQ(m_doc.GetCommand(), "watches");   // the lists are evaluated again
}

TEST_F(DbgDlgTest, CommandDialogQueuesTheTextAsTypedAndClosesEvenWhenRefused)
{
    // No FakeDebugger takes commands here either, so expected is what is left in the channel. In
    // the busy case the waiting "n" stays, the typed text is not queued and the site beeps once.
    struct Case {
        const char* name;
        const char* pszPending;   // already waiting for the debugger
        std::string expected;     // pending afterwards
        int nBeeps;
    } cases[] = {
        {"free", "", "  p $x ", 0},
        {"busy", "n", "n", 1},
    };
    for (const Case& c : cases) {
        m_doc.SetCommand(c.pszPending);
        // The site is shared by both cases, so its count has to start from zero each time.
        m_site.nBeeps = 0;
        int nResult = 0;
        bool bStayedEmpty = false;
        OnNextDialog<CCommandDlg>([&](CCommandDlg* dlg) {
            // OK on an empty line must leave the dialog open; the steps below depend on it to type
            // the real command.
            Type(dlg->GetCommandBox(), "");
            Click(dlg, IDOK);
            bStayedEmpty = dlg->isVisible();
            Type(dlg->GetCommandBox(), "  p $x ");
            QTest::keyClick(dlg->GetCommandBox()->lineEdit(), Qt::Key_Return);
            // The callback runs inside the modal loop, so the dialog object still exists here
            // although Return has already closed it.
            nResult = dlg->result();
        });
        // The dialog opens only on a free channel; the busy case opens it first and then finds
        // the channel taken.
        if (*c.pszPending) {
            m_doc.SetCommand("");
            QTimer::singleShot(0, m_pFrame.get(), [&] { m_doc.SetCommand(c.pszPending); });
        }
        Run(ID_DEBUG_COMMAND);
        EXPECT_TRUE(bStayedEmpty) << c.name;
        EXPECT_EQ(nResult, IDOK) << c.name;
        EXPECT_EQ(m_doc.GetCommand(), c.expected) << c.name;
        EXPECT_EQ(m_site.nBeeps, c.nBeeps) << c.name;
        // The text enters the history with its outer spaces kept, even in the busy case where the
        // command was refused.
        EXPECT_EQ(Profile::GetString(CCommandDlg::kHistorySection, "Item0"), "  p $x ") << c.name;
        m_doc.SetCommand("");
    }
}
