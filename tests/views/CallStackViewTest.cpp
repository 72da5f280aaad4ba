// The Call stack pane: its rows from the debugger's ShowCallStack, the chosen frame's mark, the
// call stack asked at a stop only while the pane is shown, and choosing a row: "frame N" goes
// out, the script pane moves to the frame's line with its mark, the lists are evaluated again
// there, and the next execution command goes back to the frame where the script stands.
#include "ViewFixture.h"
#include "platform/StringTable.h"
#include "platform/SysColor.h"
#include "views/CallStackView.h"
#include "views/FrameMarks.h"
#include "views/ScriptView.h"
#include "views/ViewUtil.h"
#include <QFile>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {
const std::string S = "\x1e";

// A debugger that answers "frame N" with the place of frame N in its stack, or refuses.
class FrameDoc : public ChannelDoc {
public:
    void SetCommand(const std::string& strCommand) override
    {
        ChannelDoc::SetCommand(strCommand);
        if (bAnswering && strCommand.rfind("frame ", 0) == 0) {
            const size_t n = std::stoul(strCommand.substr(6));
            SetReply(n < places.size() ? places[n] + "\n" : "error: no frame " + std::to_string(n) + "\n");
        }
    }
    std::vector<std::string> places = {"t.pl\x1f" "4", "t.pl\x1f" "7", "t.pl\x1f" "7", "t.pl\x1f" "9"};
};

class ShownSite : public FakeSite {
public:
    bool IsCallStackShown() const override { return bShown; }
    bool bShown = false;
};

struct CallStackViewTest : ::testing::Test {
    void SetUp() override
    {
        QFile file(world.dir.filePath("t.pl"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 12; ++i)
            file.write(QByteArray("my $v") + QByteArray::number(i) + " = " + QByteArray::number(i) + ";\n");
        file.close();
        doc.SetSite(&site);
        view = new CScriptView;
        frame.setCentralWidget(view);
        doc.AddView(view);
        frame.pView = view;
        frame.pDoc = &doc;
        doc.SetBaseDirectory(world.dir.path().toStdString());
        doc.SetScriptName("t.pl");
        doc.OnScriptLoaded();
        doc.SetCurrentLine(4);
        doc.taken.clear();
        list.resize(400, 200);
    }
    // The debugger's call stack of a recursion three deep, stopped in its innermost call.
    void GiveStack()
    {
        doc.ShowCallStack("main::fact(1)" + S + "main::fact(2)" + S + "main::fact(3)" + S + "main" + S,
                          "t.pl" + S + "t.pl" + S + "t.pl" + S + "t.pl" + S, "4" + S + "7" + S + "7" + S + "9" + S);
    }
    void ClickRow(int nRow)
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(30, nRow * list.GetLineHeight() + 2));
    }

    ViewWorld world;
    FakeFrame frame;
    FrameDoc doc;
    ShownSite site;
    CScriptView* view = nullptr;   // owned by the frame
    CCallStackView list;
};
}

TEST_F(CallStackViewTest, RowsComeFromTheDebuggersCallStackWithWhereTheScriptStandsMarked)
{
    int nDialogs = 0;
    doc.SetCallStackHandler([&](const CPath&, const CPath&, const std::string&, const std::string&,
                                const std::string&) { ++nDialogs; });
    EXPECT_EQ(list.GetLineCount(), 0);
    // Asked by the user (Debug > Call stack, or typed): the dialog too.
    GiveStack();
    EXPECT_EQ(nDialogs, 1);
    ASSERT_EQ(list.GetLineCount(), 4);
    std::string row;
    list.GetLineText(1, row);
    EXPECT_EQ(row, FormatString2(50034, "main::fact(2)", "t.pl").replace("%3", "7").toStdString());
    EXPECT_EQ(list.GetLeftMarks(0), 1u << FRAME_MARK_STOP);
    EXPECT_EQ(list.GetLeftMarks(1), 0u);
    EXPECT_EQ(list.GetTextColor(), ViewForeColor(ccList));

    // Asked for the pane: no dialog.
    doc.RequestCallStack();
    EXPECT_EQ(doc.taken, std::vector<std::string>({"T"}));
    GiveStack();
    EXPECT_EQ(nDialogs, 1);

    // The script runs on: the frames are greyed, without marks.
    ASSERT_TRUE(doc.QueueCommand("n"));
    EXPECT_TRUE(doc.IsCallStackStale());
    EXPECT_EQ(list.GetTextColor(), SysColor(COLOR_GRAYTEXT));
    EXPECT_EQ(list.GetLeftMarks(0), 0u);
}

TEST_F(CallStackViewTest, TheCallStackIsAskedAtAStopOnlyWhileThePaneIsShown)
{
    doc.SetCurrentLine(5);
    EXPECT_EQ(doc.Count("T"), 0);
    site.bShown = true;
    doc.SetCurrentLine(6);
    EXPECT_EQ(doc.Count("T"), 1);
    // A busy channel sends it once the command before it is taken.
    doc.bAnswering = false;
    doc.SetCommand("e 1");
    doc.SetCurrentLine(7);
    EXPECT_EQ(doc.GetCommand(), "e 1");
    doc.bAnswering = true;
    doc.SetCommand(std::string());   // the debugger took the pending command
    EXPECT_EQ(doc.Count("T"), 2);
    // Taken with an execution command, it is not sent: the script runs on.
    doc.bAnswering = false;
    doc.SetCommand("n");
    doc.SetCurrentLine(8);
    doc.SetCommand(std::string());
    EXPECT_EQ(doc.GetCommand(), "");
    EXPECT_EQ(doc.Count("T"), 2);
}

TEST_F(CallStackViewTest, ChoosingARowEvaluatesInThatFrameAndShowsItsLine)
{
    ShowWindowWithViewport(frame, view->GetPane(), 400, 10 * view->GetPane().GetLineHeight());
    GiveStack();
    doc.taken.clear();
    ClickRow(2);
    EXPECT_EQ(doc.taken, std::vector<std::string>({"frame 2", "watches"}));
    EXPECT_EQ(doc.GetSelectedFrame(), 2);
    EXPECT_EQ(doc.GetFrameLine(), 7);
    EXPECT_EQ(doc.GetEvaluationLine(), 7) << "the Variables list is gathered there";
    EXPECT_EQ(view->GetCurrentLine(), 6);
    EXPECT_EQ(list.GetLeftMarks(2) & (1u << FRAME_MARK_CHOSEN), 1u << FRAME_MARK_CHOSEN);
    EXPECT_EQ(list.GetLeftMarks(0), 0u);

    // Enter chooses the selected row: frame 0 again, the debugger's line.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(doc.Count("frame 0"), 0) << "the arrows only select";
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(doc.Count("frame 0"), 1);
    EXPECT_EQ(doc.GetSelectedFrame(), 0);
    EXPECT_EQ(doc.GetFrameLine(), -1);
    EXPECT_EQ(view->GetCurrentLine(), 3);

    // A frame the debugger does not have: said, and nothing changes.
    ClickRow(1);
    doc.places.resize(1);
    const int nBeeps = site.nBeeps;
    ClickRow(3);
    EXPECT_EQ(doc.GetSelectedFrame(), 1);
    EXPECT_EQ(site.nBeeps, nBeeps + 1);

    // The next execution command goes back to where the script stands.
    ASSERT_TRUE(doc.QueueCommand("n"));
    EXPECT_EQ(doc.GetSelectedFrame(), 0);
    EXPECT_EQ(doc.GetFrameLine(), -1);
}
