// The console's transcript: statements echoed and kept in order with their output and the values
// of expressions, kept across opening the dialog again and bounded; Clear; the input line's
// history of the script with Up and Down.
#include "DbgDlgFixture.h"
#include "dialogs/ConsoleDlg.h"
#include "dialogs/ConsoleTranscript.h"
#include "res/Resource.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {
// Drives the console through its own widgets while a timer-played debugger answers, then compares
// the captured text, commands and history with what is expected. The transcript class is tested
// alone first, then behind the dialog. Run and DoModal block until the dialog ends, so the
// callback that types, copies results into locals and closes the dialog must be scheduled before
// them, and the checks follow after them. Reading the output straight after Enter relies on the
// statement's exchange being over by the time the key press returns.
void Click(CBaseDialog* dlg, int nID) { static_cast<QPushButton*>(dlg->GetDlgItem(nID))->click(); }
// Replaces whatever the input line held, so no text from an earlier step mixes into the statement,
// then runs it with Return.
void Enter(CConsoleDlg* dlg, const QString& text)
{
    dlg->GetCommandBox()->setText(text);
    QTest::keyClick(dlg->GetCommandBox(), Qt::Key_Return);
}
// Takes the format of the first fragment in block nLine, counted from 0. The line must exist and
// hold text, because an empty block has no fragment to read.
QTextCharFormat FormatOfLine(CConsoleDlg* dlg, int nLine)
{
    return dlg->GetOutput()->document()->findBlockByNumber(nLine).begin().fragment().charFormat();
}
}

TEST(ConsoleTranscriptTest, TextIsSplitIntoLines)
{
    // A newline ends a line rather than separating two, so "a\nb\n" and "a\nb" both give two lines
    // and a lone newline gives one empty line. Empty lines inside are kept: "a\n\n\nb\n" gives
    // four.
    const struct { const char* name; const char* text; std::vector<QString> lines; } cases[] = {
        {"empty", "", {}},
        {"ended by a newline", "a\nb\n", {"a", "b"}},
        {"last line unended", "a\nb", {"a", "b"}},
        {"a lone newline", "\n", {""}},
        {"empty lines inside", "a\n\n\nb\n", {"a", "", "", "b"}},
    };
    for (const auto& c : cases) {
        CConsoleTranscript transcript;
        // AddText returns the number of lines it added, which equals the whole content here
        // because each case starts with a fresh transcript.
        EXPECT_EQ(transcript.AddText(CConsoleTranscript::ctOutput, QString::fromUtf8(c.text)),
                  int(c.lines.size())) << c.name;
        std::vector<QString> lines;
        for (const auto& line : transcript.GetLines())
            lines.push_back(line.text);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(ConsoleTranscriptTest, OldestLinesGoBeyondTheBound)
{
    CConsoleTranscript transcript;
    // Three lines too many push out "0", "1" and "2", leaving "3" in front. The two lines of the
    // AddText below then push out "3" and "4", so the front ends as "5".
    for (int i = 0; i < CConsoleTranscript::kMaxLines + 3; ++i)
        transcript.AddLine(CConsoleTranscript::ctOutput, QString::number(i));
    transcript.AddText(CConsoleTranscript::ctCommand, "x\ny\n");
    ASSERT_EQ(transcript.GetLines().size(), size_t(CConsoleTranscript::kMaxLines));
    EXPECT_EQ(transcript.GetLines().front().text, "5");
    EXPECT_EQ(transcript.GetLines().back().text, "y");
    EXPECT_EQ(transcript.GetLines().back().kind, CConsoleTranscript::ctCommand);
}

TEST_F(DbgDlgTest, ConsoleKeepsStatementsOutputsAndValuesInOrder)
{
    FakeDebugger debugger(m_doc);
    // The key ends in a space because the expression is sent as typed. Without it the lookup in
    // values would find nothing and reply with an empty value.
    debugger.values["$h{a} "] = "[1, \"two\"]";
    // Only prepares the output and returns false, so Answer still serves the command. Dropping the
    // two characters of "x " turns "x print 1" into "print 1 ran".
    debugger.onCommand = [&](const std::string& c) {
        debugger.consoleOutput = c.substr(2) + " ran\nsecond line\n";
        return false;
    };
    QString output, inputAfter;
    QTextCharFormat echo, printed, value;
    OnNextDialog<CConsoleDlg>([&](CConsoleDlg* dlg) {
        Enter(dlg, "print 1");
        Enter(dlg, "=$h{a} ");
        Enter(dlg, "warn 2");
        output = dlg->GetOutput()->toPlainText();
        inputAfter = dlg->GetCommandBox()->text();
        echo = FormatOfLine(dlg, 0);
        printed = FormatOfLine(dlg, 1);
        value = FormatOfLine(dlg, 4);
        Click(dlg, IDCANCEL);
    });
    Run(ID_DEBUG_CONSOLE);
    EXPECT_EQ(debugger.commands, (std::vector<std::string>{"x print 1", "e $h{a} ", "x warn 2"}))
        << "an expression is evaluated once, by the value command alone";
    // The newline that ends each output adds no blank line before the next echo. The echo keeps
    // the leading = that the command sent to the debugger lacks.
    EXPECT_EQ(output, "> print 1\nprint 1 ran\nsecond line\n"
                      "> =$h{a} \n[1, \"two\"]\n"
                      "> warn 2\nwarn 2 ran\nsecond line");
    EXPECT_EQ(inputAfter, "");
    EXPECT_EQ(echo.fontWeight(), QFont::Bold);
    EXPECT_NE(printed.fontWeight(), QFont::Bold);
    EXPECT_FALSE(printed.fontItalic());
    EXPECT_TRUE(value.fontItalic());
}

TEST_F(DbgDlgTest, ConsoleTranscriptOutlivesTheDialogUntilCleared)
{
    FakeDebugger debugger(m_doc);
    debugger.consoleOutput = "out\n";
    std::vector<QString> shown;
    // Opens the console once, lets fn act on it, and stores the text it shows just before closing,
    // so shown gains one entry per opening.
    const auto runAndClose = [&](std::function<void(CConsoleDlg*)> fn) {
        OnNextDialog<CConsoleDlg>([&, fn](CConsoleDlg* dlg) {
            fn(dlg);
            shown.push_back(dlg->GetOutput()->toPlainText());
            Click(dlg, IDCANCEL);
        });
        Run(ID_DEBUG_CONSOLE);
    };
    runAndClose([](CConsoleDlg* dlg) { Enter(dlg, "print 1"); });
    runAndClose([](CConsoleDlg* dlg) { Enter(dlg, "print 2"); });
    runAndClose([](CConsoleDlg* dlg) { Click(dlg, CConsoleDlg::IDC_CLEAR); });
    // Opens once more without touching anything: the empty text proves that Clear emptied the kept
    // transcript and not just the view of that one dialog.
    runAndClose([](CConsoleDlg*) {});
    EXPECT_EQ(shown, (std::vector<QString>{"> print 1\nout", "> print 1\nout\n> print 2\nout", "",
                                           ""}));
}

TEST_F(DbgDlgTest, ConsoleViewDropsTheSameOldLinesAsAFullTranscript)
{
    FakeDebugger debugger(m_doc);
    debugger.consoleOutput = "new output\n";
    CConsoleTranscript transcript;
    // Fills the transcript exactly to its bound, so every further line must drop one. The echo and
    // "new output" are two lines, which drop "0" and "1" and leave "2" first.
    for (int i = 0; i < CConsoleTranscript::kMaxLines; ++i)
        transcript.AddLine(CConsoleTranscript::ctOutput, QString::number(i));
    CConsoleDlg dlg(&m_doc, transcript);
    int nBlocks = 0;
    QString first, last;
    // A zero timer cannot fire before an event loop runs, so this starts inside the modal loop of
    // DoModal below.
    QTimer::singleShot(0, &dlg, [&] {
        Enter(&dlg, "print 1");
        const QTextDocument* doc = dlg.GetOutput()->document();
        nBlocks = doc->blockCount();
        first = doc->firstBlock().text();
        last = doc->lastBlock().text();
        Click(&dlg, IDCANCEL);
    });
    dlg.DoModal();
    // An empty block left at the end of the view would show here as one block too many.
    EXPECT_EQ(nBlocks, CConsoleTranscript::kMaxLines);
    EXPECT_EQ(first, "2");
    EXPECT_EQ(first, transcript.GetLines().front().text);
    EXPECT_EQ(last, "new output");
}

TEST_F(DbgDlgTest, ConsoleUpAndDownWalkTheScriptsHistory)
{
    FakeDebugger debugger(m_doc);
    // Entries are added oldest first, so the first Up brings "=$x" and the second "print 1".
    m_pSettings->AddConsoleHistory("print 1");
    m_pSettings->AddConsoleHistory("=$x");
    std::vector<QString> seen;
    OnNextDialog<CConsoleDlg>([&](CConsoleDlg* dlg) {
        QLineEdit* input = dlg->GetCommandBox();
        input->setText("half typed");
        // Each direction has one key press more than it needs: the third Up stays on the oldest
        // entry and the third Down stays on the unfinished text, which has to survive the walk.
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down,
                                  Qt::Key_Down}) {
            QTest::keyClick(input, key);
            seen.push_back(input->text());
        }
        QTest::keyClick(input, Qt::Key_Up);
        Enter(dlg, input->text() + "; 2");   // an old statement changed and run again
        // Running a statement puts the walk back at the end, so one Up gives the statement just
        // run.
        QTest::keyClick(input, Qt::Key_Up);
        seen.push_back(input->text());
        Click(dlg, IDCANCEL);
    });
    Run(ID_DEBUG_CONSOLE);
    EXPECT_EQ(seen, (std::vector<QString>{"=$x", "print 1", "print 1", "=$x", "half typed",
                                          "half typed", "=$x; 2"}));
    // The edited statement is appended as a new entry, and the "=$x" it came from stays unchanged.
    EXPECT_EQ(m_pSettings->GetConsoleHistory(),
              (std::vector<std::string>{"print 1", "=$x", "=$x; 2"}));
}

// A statement that runs on: Break, enabled only while Run waits, has the debugger end it; the
// statement's output (the debugger's "interrupted") then comes as usual.
TEST_F(DbgDlgTest, ConsoleBreakEndsAStatementThatRunsOn)
{
    FakeDebugger debugger(m_doc);
    std::string strHeld;
    debugger.onCommand = [&](const std::string& c) {
        // Returning true without a reply leaves the statement unanswered, so the console keeps
        // waiting.
        if (c.rfind("x ", 0) == 0) {
            strHeld = c;   // runs on until a Break
            return true;
        }
        if (c == "break" && !strHeld.empty()) {
            // Has to be set before Answer, which writes this text to the output file of the held
            // statement and replies with its path.
            debugger.consoleOutput = "interrupted\n";
            debugger.Answer(strHeld);
            return true;
        }
        return false;
    };
    // Each flag starts as the opposite of what is expected, so a callback that never ran fails the
    // test.
    bool bEnabledBefore = true, bEnabledWhileRunning = false, bEnabledAfter = true;
    QString output;
    OnNextDialog<CConsoleDlg>([&](CConsoleDlg* dlg) {
        auto* pBreak = static_cast<QPushButton*>(dlg->GetDlgItem(CConsoleDlg::IDC_BREAK));
        bEnabledBefore = pBreak->isEnabled();
        // Must be scheduled before Enter, which does not return until the statement has ended. The
        // timer fires during that wait, when Break should be enabled.
        QTimer::singleShot(20, dlg, [&, pBreak] {
            bEnabledWhileRunning = pBreak->isEnabled();
            pBreak->click();
        });
        Enter(dlg, "1 while 1");
        bEnabledAfter = pBreak->isEnabled();
        output = dlg->GetOutput()->toPlainText();
        Click(dlg, IDCANCEL);
    });
    Run(ID_DEBUG_CONSOLE);
    EXPECT_FALSE(bEnabledBefore);
    EXPECT_TRUE(bEnabledWhileRunning);
    EXPECT_FALSE(bEnabledAfter);
    EXPECT_EQ(debugger.commands, (std::vector<std::string> {"x 1 while 1", "break"}));
    EXPECT_EQ(output, "> 1 while 1\ninterrupted");
}
