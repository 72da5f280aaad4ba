// The Output pane: output shown in order with its colours and carriage returns across reads, the
// window's notes, the bounded scrollback, the input line with its end of input, and find with
// the pane's keys winning over the frame's shortcuts.
#include "ViewFixture.h"
#include "views/OutputPane.h"
#include "views/ViewUtil.h"
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
constexpr UINT kBarId = 0xE807;

struct PaneWorld {
    PaneWorld()
    {
        pane.Create(&frame, kBarId);
        frame.addDockWidget(Qt::BottomDockWidgetArea, &pane);
    }
    ViewWorld world;
    FakeFrame frame;
    COutputPane pane;
};

// The character format at nPos of block nBlock.
QTextCharFormat FormatAt(const COutputPane& pane, int nBlock, int nPos)
{
    QTextCursor cursor(pane.GetTextView()->document()->findBlockByNumber(nBlock));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, nPos + 1);
    return cursor.charFormat();
}
}

TEST(OutputPane, ShowsTheOutputInOrderWithItsColours)
{
    PaneWorld w;
    EXPECT_EQ(w.pane.windowTitle(), "Output");
    EXPECT_EQ(GetControlId(&w.pane), kBarId);
    EXPECT_FALSE(w.pane.objectName().isEmpty());
    w.pane.AppendOutput("plain\n\x1b[31mred\x1b[0m and \x1b[1mbold");
    EXPECT_EQ(w.pane.GetText(), "plain\nred and bold");
    EXPECT_EQ(FormatAt(w.pane, 1, 0).foreground().color().rgb() & 0xFFFFFF,
              CTerminalParser::PaletteColour(1));
    EXPECT_EQ(FormatAt(w.pane, 1, 8).fontWeight(), QFont::Bold);
    EXPECT_NE(FormatAt(w.pane, 1, 4).fontWeight(), QFont::Bold);
    // The line being written is replaced as it changes: a progress count over several reads.
    w.pane.AppendOutput("\r\n10%");
    w.pane.AppendOutput("\r55%");
    w.pane.AppendOutput("\r100%\r\n");
    EXPECT_EQ(w.pane.GetText(), "plain\nred and bold\n100%\n");
    // A note of the window's ends the unfinished line and stands apart.
    w.pane.AppendOutput("no line end");
    w.pane.AppendNote("t.pl ended");
    EXPECT_EQ(w.pane.GetText(), "plain\nred and bold\n100%\nno line end\nt.pl ended\n");
    EXPECT_TRUE(FormatAt(w.pane, 4, 0).fontItalic());
    EXPECT_FALSE(FormatAt(w.pane, 3, 0).fontItalic());
    // Output after the note starts with the default style again.
    w.pane.AppendOutput("x\n");
    EXPECT_EQ(FormatAt(w.pane, 5, 0).foreground().style(), Qt::NoBrush);
}

TEST(OutputPane, KeepsTheLastHundredThousandLines)
{
    PaneWorld w;
    const int nExtra = 25;
    const int nTotal = COutputPane::ScrollbackLines + nExtra;
    QByteArray chunk;
    for (int i = 0; i < nTotal; ++i) {
        chunk += "line " + QByteArray::number(i) + "\n";
        if (chunk.size() > 200000 || i == nTotal - 1) {
            w.pane.AppendOutput(chunk);
            chunk.clear();
        }
    }
    // The scrollback and the (empty) line being written.
    EXPECT_EQ(w.pane.GetLineCount(), COutputPane::ScrollbackLines + 1);
    const QTextDocument* doc = w.pane.GetTextView()->document();
    EXPECT_EQ(doc->firstBlock().text(), "line " + QString::number(nExtra));
    EXPECT_EQ(doc->lastBlock().previous().text(), "line " + QString::number(nTotal - 1));
}

TEST(OutputPane, InputLineSendsLinesAndTheEndOfInput)
{
    PaneWorld w;
    std::vector<QByteArray> sent;
    int nEnds = 0;
    w.pane.m_fnInput = [&](const QByteArray& b) { sent.push_back(b); };
    w.pane.m_fnEndOfInput = [&] { ++nEnds; };
    QLineEdit* input = w.pane.GetInputLine();
    // No script to take input: nothing is sent.
    EXPECT_FALSE(input->isEnabled());
    EXPECT_FALSE(w.pane.GetEndOfInputButton()->isEnabled());
    w.pane.SetInputEnabled(true);
    input->setText(QString::fromUtf8("h\xc3\xa9llo world"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(sent, std::vector<QByteArray>{"h\xc3\xa9llo world\n"});
    EXPECT_TRUE(input->text().isEmpty());
    QTest::keyClick(input, Qt::Key_Return);   // an empty line is a line too
    EXPECT_EQ(sent.back(), "\n");
    QTest::keyClick(input, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(nEnds, 1);
    w.pane.GetEndOfInputButton()->click();
    EXPECT_EQ(nEnds, 2);
    w.pane.SetInputEnabled(false);
    w.pane.GetEndOfInputButton()->click();
    EXPECT_EQ(nEnds, 2);
}

TEST(OutputPane, FindWithThePanesKeysBeforeTheFramesShortcuts)
{
    PaneWorld w;
    // The frame's own Find and Find next: they must not fire while the pane has the focus.
    int nFrameFinds = 0;
    for (const char* key : {"Ctrl+F", "F3"}) {
        auto* a = new QAction(&w.frame);
        a->setShortcut(QKeySequence(QString::fromLatin1(key)));
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, [&] { ++nFrameFinds; });
        w.frame.addAction(a);
    }
    w.frame.resize(800, 600);
    w.frame.show();
    w.frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.frame));
    w.pane.AppendOutput("alpha\nneedle one\nbeta\nNEEDLE two\n");
    QPlainTextEdit* text = w.pane.GetTextView();
    text->setFocus();
    QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* find = w.pane.GetFindLine();
    ASSERT_TRUE(find->isVisible());
    EXPECT_TRUE(find->hasFocus());
    QTest::keyClicks(find, "needle");
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(text->textCursor().blockNumber(), 1);
    EXPECT_EQ(text->textCursor().selectedText(), "needle");
    QTest::keyClick(find, Qt::Key_F3);   // case ignored
    EXPECT_EQ(text->textCursor().blockNumber(), 3);
    QTest::keyClick(find, Qt::Key_Return);   // round the end
    EXPECT_EQ(text->textCursor().blockNumber(), 1);
    QTest::keyClick(find, Qt::Key_Return, Qt::ShiftModifier);   // backwards, round the start
    EXPECT_EQ(text->textCursor().blockNumber(), 3);
    EXPECT_EQ(nFrameFinds, 0);
    EXPECT_FALSE(w.pane.FindText("absent", true));
    EXPECT_EQ(text->textCursor().blockNumber(), 3);   // the selection stays
    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_FALSE(find->isVisible());
    EXPECT_TRUE(text->hasFocus());
}
