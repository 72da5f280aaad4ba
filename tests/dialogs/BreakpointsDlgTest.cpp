// The breakpoint list: order by line, the selection across refills when the debugger confirms
// a change, the button states, and what each button sends; the properties dialog: its start
// state, the line check with the debugger, and the condition it hands back.
#include "DbgDlgFixture.h"
#include "dialogs/BreakpointPropsDlg.h"
#include "dialogs/BreakpointsDlg.h"
#include "doc/DebuggerCommands.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "ui/NumEdit.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
// Takes the 1-based line. The text is put together from the string table, so a reworded table does
// not break the comparisons.
QString Always(int nLine1) { return FormatString1(50032, QString::number(nLine1)) + LoadQString(50030); }
QString When(int nLine1, const QString& cond)
{
    return FormatString1(50032, QString::number(nLine1)) + LoadQString(50031) + cond + LoadQString(50029);
}

QStringList Rows(const CBreakpointsDlg* dlg)
{
    QStringList rows;
    for (int i = 0; i < dlg->GetList()->count(); ++i)
        rows << dlg->GetList()->item(i)->text();
    return rows;
}

// The casts are unchecked: dlg must be a CBaseDialog and nID one of its push buttons.
// QPushButton::click does nothing while the button is disabled.
void Click(QWidget* dlg, int nID) { static_cast<QPushButton*>(static_cast<CBaseDialog*>(dlg)->GetDlgItem(nID))->click(); }
bool Enabled(CBaseDialog* dlg, int nID) { return dlg->GetDlgItem(nID)->isEnabled(); }
}

TEST_F(DbgDlgTest, BreakpointRowsAreOrderedByLineAndTheSelectionChosen)
{
    struct Case {
        const char* name;
        std::vector<int> lines;   // 0-based, in the store's list order
        int nOldSel;
        int nCaret;
        std::vector<int> rows;    // store indexes, top to bottom
        int nSelect;
    } cases[] = {
        {"by line", {29, 9, 19}, -1, -1, {1, 2, 0}, 0},
        {"equal lines keep list order", {9, 4, 9}, -1, -1, {1, 0, 2}, 0},
        {"caret line's breakpoint", {29, 9, 19}, -1, 19, {1, 2, 0}, 1},
        {"caret breakpoint at its final row", {19, 4}, -1, 19, {1, 0}, 1},
        {"remembered row kept", {29, 9, 19}, 2, 19, {1, 2, 0}, 2},
        {"remembered row past the end: the last", {9, 19}, 2, -1, {0, 1}, 1},
        {"no breakpoints", {}, 1, 3, {}, -1},
    };
    for (const Case& c : cases) {
        m_pSettings->m_breakLines = c.lines;
        // The conditions run parallel to the lines, so both vectors need the same length. The
        // condition "1" marks an unconditional breakpoint.
        m_pSettings->m_breakConditions.assign(c.lines.size(), "1");
        const BreakpointRows rows = OrderBreakpoints(*m_pSettings, c.nOldSel, c.nCaret);
        EXPECT_EQ(rows.breakpoints, c.rows) << c.name;
        EXPECT_EQ(rows.nSelect, c.nSelect) << c.name;
    }
}

TEST_F(DbgDlgTest, BreakpointRowTextsTellConditionalFromUnconditional)
{
    EXPECT_EQ(BreakpointRowText(9, "1"), Always(10));
    EXPECT_EQ(BreakpointRowText(9, "$x > 1"), When(10, "$x > 1"));
    // The whole condition must be "1" to count as unconditional; "11" merely begins with it. The
    // line goes in 0-based and is shown 1-based, here 0 as 1.
    EXPECT_EQ(BreakpointRowText(0, "11"), When(1, "11"));
}

TEST_F(DbgDlgTest, DeletingTheSelectedLastRowSelectsTheNewLastOneAndTheOnlyRowEmptiesTheList)
{
    FakeDebugger debugger(m_doc);
    Confirm({{30, "1"}, {10, "$x > 1"}, {20, "1"}});
    QStringList first, afterLast, afterOnly;
    int nSelAfterLast = -2;
    bool bNew = false, bOthers = true;
    // Registered before Run, which blocks while the dialog is open. The handler stores what it
    // sees in the locals above, and the checks follow once the dialog has closed.
    OnNextDialog<CBreakpointsDlg>([&](CBreakpointsDlg* dlg) {
        first = Rows(dlg);
        dlg->GetList()->setCurrentRow(2);
        Click(dlg, CBreakpointsDlg::IDC_DELETE);
        // The row goes when the debugger's confirmation comes in, not on the click; qWaitFor runs
        // the event loop so that it can arrive.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->GetList()->count() == 2; }, 2000));
        afterLast = Rows(dlg);
        nSelAfterLast = dlg->GetList()->currentRow();
        // No events are handled between these two clicks, so the second finds the first command
        // still waiting. It accounts for the single beep counted below and sends no command of its
        // own.
        Click(dlg, CBreakpointsDlg::IDC_DELETE);
        Click(dlg, CBreakpointsDlg::IDC_DELETE);   // refused: the first is not yet taken
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->GetList()->count() == 1; }, 2000));
        Click(dlg, CBreakpointsDlg::IDC_DELETE);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->GetList()->count() == 0; }, 2000));
        afterOnly = Rows(dlg);
        bNew = Enabled(dlg, CBreakpointsDlg::IDC_NEW);
        bOthers = Enabled(dlg, CBreakpointsDlg::IDC_GOTO) || Enabled(dlg, CBreakpointsDlg::IDC_EDIT)
            || Enabled(dlg, CBreakpointsDlg::IDC_DELETE) || Enabled(dlg, CBreakpointsDlg::IDC_DELETE_ALL);
        Click(dlg, IDCANCEL);
    });
    EXPECT_TRUE(Run(ID_DEBUG_BREAKPOINTS));
    EXPECT_EQ(first, QStringList({When(10, "$x > 1"), Always(20), Always(30)}));
    EXPECT_EQ(afterLast, QStringList({When(10, "$x > 1"), Always(20)}));
    EXPECT_EQ(nSelAfterLast, 1);
    EXPECT_TRUE(afterOnly.isEmpty());
    EXPECT_TRUE(bNew);
    EXPECT_FALSE(bOthers);
    EXPECT_EQ(debugger.commands, std::vector<std::string>({"B 30", "B 20", "B 10"}));
    EXPECT_EQ(m_site.nBeeps, 1);
    EXPECT_EQ(m_doc.GetActiveDialog(), nullptr);
}

TEST_F(DbgDlgTest, TheBreakpointListOpensOnTheCaretLinesBreakpointAndGoToMovesTheView)
{
    Confirm({{30, "1"}, {10, "1"}, {20, "1"}});
    m_pView->SetCurrentLine(29);
    int nSel = -1;
    OnNextDialog<CBreakpointsDlg>([&](CBreakpointsDlg* dlg) {
        nSel = dlg->GetList()->currentRow();
        dlg->GetList()->setCurrentRow(1);
        Click(dlg, CBreakpointsDlg::IDC_GOTO);
    });
    Run(ID_DEBUG_BREAKPOINTS);
    EXPECT_EQ(nSel, 2);
    EXPECT_EQ(m_pView->GetCurrentLine(), 19);
}

TEST_F(DbgDlgTest, EditNewAndDeleteAllSendTheirCommandsAndTheListFollowsTheConfirmations)
{
    FakeDebugger debugger(m_doc);
    Confirm({{20, "1"}});
    QStringList afterEdit, afterNew;
    int nMode = -1;
    bool bLineEnabled = true;
    OnNextDialog<CBreakpointsDlg>([&](CBreakpointsDlg* dlg) {
        OnNextDialog<CBreakpointPropsDlg>([&](CBreakpointPropsDlg* props) {
            nMode = props->windowTitle() == LoadQString(50061) ? 1 : 0;
            bLineEnabled = props->GetLineEdit()->isEnabled();
            // An edited breakpoint starts with the box checked even when it is unconditional, so
            // the condition can be entered without clicking the box first.
            props->GetConditionEdit()->setText("$i == 3");
            Click(props, IDOK);
        });
        Click(dlg, CBreakpointsDlg::IDC_EDIT);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(dlg).contains(When(20, "$i == 3")); }, 2000));
        afterEdit = Rows(dlg);
        OnNextDialog<CBreakpointPropsDlg>([&](CBreakpointPropsDlg* props) {
            // The keys add to what the field already holds, so the line comes out as 25 only if
            // the field starts empty or fully selected.
            QTest::keyClicks(props->GetLineEdit(), "25");
            Click(props, IDOK);
        });
        Click(dlg, CBreakpointsDlg::IDC_NEW);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->GetList()->count() == 2; }, 2000));
        afterNew = Rows(dlg);
        Click(dlg, CBreakpointsDlg::IDC_DELETE_ALL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->GetList()->count() == 0; }, 2000));
        Click(dlg, IDCANCEL);
    });
    Run(ID_DEBUG_BREAKPOINTS);
    EXPECT_EQ(nMode, 1);
    EXPECT_FALSE(bLineEnabled);
    EXPECT_EQ(afterEdit, QStringList({When(20, "$i == 3")}));
    EXPECT_EQ(afterNew, QStringList({When(20, "$i == 3"), Always(25)}));
    // Setting a breakpoint takes two steps, the question "b?" and then "b" with the condition,
    // which is "1" for none. Delete all is one command and asks nothing.
    EXPECT_EQ(debugger.commands,
              std::vector<std::string>({"b? 20", "b 20 $i == 3", "b? 25", "b 25 1", "B *"}));
}

TEST_F(DbgDlgTest, PropertiesStartStateFollowsModeLineAndCondition)
{
    // Lines are 1-based, and 0 stands for no line, shown as an empty field. The dialog's third
    // argument is the highest line it accepts: 80 becomes 50, the document's line count. In edit
    // mode the box is checked even for "1", but the text then stays empty rather than showing the
    // 1.
    struct Case {
        const char* name;
        int nMode;
        int nLine;
        const char* pszCondition;
        QString lineText;
        bool bChecked;
        QString condText;
        UINT nTitle;
    } cases[] = {
        {"new, unconditional", 0, 12, "1", "12", false, "", 50033},
        {"new on a conditional breakpoint", 0, 12, "$x > 1", "12", true, "$x > 1", 50033},
        {"new without a line", 0, 0, "", "", false, "", 50033},
        {"line past the end is clamped", 0, 80, "", "50", false, "", 50033},
        {"edit, unconditional", 1, 7, "1", "7", true, "", 50061},
        {"edit, conditional", 1, 7, "$y", "7", true, "$y", 50061},
    };
    for (const Case& c : cases) {
        CBreakpointPropsDlg dlg(&m_doc, c.nMode, m_doc.GetLineCount());
        dlg.m_nLine = c.nLine;
        dlg.m_strCondition = c.pszCondition;
        dlg.show();
        EXPECT_EQ(dlg.GetLineEdit()->text(), c.lineText) << c.name;
        EXPECT_EQ(dlg.GetLineEdit()->isEnabled(), c.nMode == 0) << c.name;
        EXPECT_EQ(dlg.GetConditionCheck()->isChecked(), c.bChecked) << c.name;
        EXPECT_EQ(dlg.GetConditionEdit()->text(), c.condText) << c.name;
        EXPECT_EQ(dlg.GetConditionEdit()->isEnabled(), c.bChecked) << c.name;
        EXPECT_EQ(dlg.windowTitle(), LoadQString(c.nTitle)) << c.name;
        // Clicking the box switches the edit on (focused, all selected) and off again.
        dlg.GetConditionCheck()->click();
        EXPECT_EQ(dlg.GetConditionEdit()->isEnabled(), !c.bChecked) << c.name;
        dlg.GetConditionCheck()->click();
        EXPECT_EQ(dlg.GetConditionEdit()->isEnabled(), c.bChecked) << c.name;
    }
}

TEST_F(DbgDlgTest, PropertiesStayOpenOnALineThatCannotBreak)
{
    FakeDebugger debugger(m_doc);
    debugger.unbreakable = {12};
    CBreakpointPropsDlg dlg(&m_doc, CBreakpointPropsDlg::MODE_NEW, m_doc.GetLineCount());
    dlg.m_nLine = 12;
    bool bStayed = false;
    QTimer::singleShot(0, &dlg, [&] {
        Click(&dlg, IDOK);
        bStayed = dlg.isVisible();
        dlg.GetLineEdit()->SetValue(13);
        Click(&dlg, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(bStayed);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], FormatString1(50001, "12"));
    // 0xF0 keeps the icon bits of the message box type and drops the button bits, so the check
    // does not depend on which buttons the box has.
    EXPECT_EQ(m_boxTypes[0] & 0xF0, MB_ICONEXCLAMATION);
    EXPECT_EQ(dlg.m_nLine, 13);
    // The dialog asks and no more: there is no "b 13", as setting the breakpoint is left to
    // whoever opened the dialog.
    EXPECT_EQ(debugger.commands, std::vector<std::string>({"b? 12", "b? 13"}));
}

TEST_F(DbgDlgTest, PropertiesNeverHandBackAnEmptyCondition)
{
    // The saved breakpoint list cannot hold an empty condition: a checked box with an empty
    // text is no condition.
    FakeDebugger debugger(m_doc);
    struct Case {
        const char* name;
        bool bChecked;
        const char* pszText;
        std::string expected;
    } cases[] = {
        {"checked, empty", true, "", DEFAULT_CONDITION},
        {"clear, with text", false, "$x", DEFAULT_CONDITION},
        {"checked, with text", true, "$x", "$x"},
    };
    for (const Case& c : cases) {
        CBreakpointPropsDlg dlg(&m_doc, CBreakpointPropsDlg::MODE_EDIT, m_doc.GetLineCount());
        dlg.m_nLine = 5;
        dlg.m_strCondition = "$old";
        QTimer::singleShot(0, &dlg, [&] {
            dlg.GetConditionEdit()->setText(c.pszText);
            // click() toggles, so it is used only when the box is not yet as wanted. In the second
            // row the field is given "$x" before the box is cleared, and the result must still be
            // the default.
            if (dlg.GetConditionCheck()->isChecked() != c.bChecked)
                dlg.GetConditionCheck()->click();
            Click(&dlg, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.name;
        EXPECT_EQ(dlg.m_strCondition, c.expected) << c.name;
    }
}

TEST_F(DbgDlgTest, PropertiesEndWithMinusOneWhenTheExchangeIsLost)
{
    FakeDebugger debugger(m_doc);
    // The channel is released while the dialog waits for the answer to its question, so the answer
    // cannot come. DoModal must then return RESULT_LOST, without a message box.
    debugger.onCommand = [this](const std::string&) {
        m_doc.OnChannelReleased();
        return true;
    };
    CBreakpointPropsDlg dlg(&m_doc, CBreakpointPropsDlg::MODE_NEW, m_doc.GetLineCount());
    dlg.m_nLine = 3;
    QTimer::singleShot(0, &dlg, [&] { Click(&dlg, IDOK); });
    EXPECT_EQ(dlg.DoModal(), CBreakpointPropsDlg::RESULT_LOST);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(DbgDlgTest, BreakpointHereStartsFromTheCaretLinesBreakpoint)
{
    FakeDebugger debugger(m_doc);
    Confirm({{12, "$x > 1"}});
    struct Case {
        int nCaret;   // 0-based
        bool bChecked;
        QString condText;
        std::string queued;
    } cases[] = {
        {11, true, "$x > 1", "b 12 $x > 1"},
        {4, false, "", "b 5 1"},
    };
    for (const Case& c : cases) {
        m_pView->SetCurrentLine(c.nCaret);
        debugger.commands.clear();
        // Starts as the opposite of what is expected, so the check fails if no dialog appears.
        bool bChecked = !c.bChecked;
        QString condText;
        QString lineText;
        OnNextDialog<CBreakpointPropsDlg>([&](CBreakpointPropsDlg* dlg) {
            bChecked = dlg->GetConditionCheck()->isChecked();
            condText = dlg->GetConditionEdit()->text();
            lineText = dlg->GetLineEdit()->text();
            Click(dlg, IDOK);
        });
        Run(ID_DEBUG_BREAKPOINT_HERE);
        EXPECT_EQ(bChecked, c.bChecked) << c.nCaret;
        EXPECT_EQ(condText, c.condText) << c.nCaret;
        EXPECT_EQ(lineText, QString::number(c.nCaret + 1)) << c.nCaret;
        // The question comes first and the command second, so index 1 holds the command to
        // compare. It may still be on its way when Run returns, hence the wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return debugger.commands.size() == 2; }, 2000)) << c.nCaret;
        EXPECT_EQ(debugger.commands[1], c.queued) << c.nCaret;
    }
}

// F9 removes the caret line's breakpoint or sets a plain one after the debugger says the line can
// take it; a line that cannot is said in the message pane, with nothing sent but the question.
TEST_F(DbgDlgTest, ToggleSetsOrRemovesTheCaretLinesBreakpoint)
{
    FakeDebugger debugger(m_doc);
    debugger.unbreakable = {7};
    Confirm({{12, "$x > 1"}});
    struct Case {
        int nCaret;   // 0-based
        std::vector<std::string> sent;
        UINT nMessage;
    } cases[] = {
        {4, {"b? 5", "b 5 1"}, 0},
        {4, {"B 5"}, 0},
        {11, {"B 12"}, 0},
        {6, {"b? 7"}, 50102},
    };
    for (const Case& c : cases) {
        m_pView->SetCurrentLine(c.nCaret);
        debugger.commands.clear();
        m_site.nBusyMessage = 0;
        // The beep counter runs on through the rows, so a row is judged by the increase: one beep
        // when a message is shown, else none.
        const int nBeeps = m_site.nBeeps;
        ASSERT_TRUE(Run(ID_DEBUG_TOGGLE_BREAKPOINT));
        ASSERT_TRUE(QTest::qWaitFor([&] { return debugger.commands.size() == c.sent.size(); }, 2000)) << c.nCaret;
        // Waits until the document holds no command, so that the next row does not start while
        // this one is pending.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc.GetCommand().empty(); }, 2000));
        EXPECT_EQ(debugger.commands, c.sent) << c.nCaret;
        EXPECT_EQ(m_site.nBusyMessage, c.nMessage) << c.nCaret;
        EXPECT_EQ(m_site.nBeeps, nBeeps + (c.nMessage ? 1 : 0)) << c.nCaret;
    }
    EXPECT_EQ(m_pSettings->GetBreakpointCount(), 0);
}

// A click in the script pane's margin moves the caret there and asks for the toggle.
TEST_F(DbgDlgTest, AClickInTheMarginTogglesThatLinesBreakpoint)
{
    m_pView->resize(400, 300);
    m_pView->show();
    CScriptLineView* pPane = &m_pView->GetPane();
    const int nRow = pPane->GetLineHeight();
    // x = 1 lies in the margin and y in the middle of the row with index 3: with a line height of
    // 16 that is 3 * 16 + 8 = 56.
    QTest::mouseClick(pPane->viewport(), Qt::LeftButton, {}, QPoint(1, 3 * nRow + nRow / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pView->GetCurrentLine(), 3);
    // The click posts the command rather than carrying it out, and the frame records it. The caret
    // has to be on the clicked line by the time the command runs, since the toggle works on the
    // caret line.
    EXPECT_EQ(m_pFrame->posted, std::vector<UINT> {ID_DEBUG_TOGGLE_BREAKPOINT});
    // A click on the text only moves the caret.
    QTest::mouseClick(pPane->viewport(), Qt::LeftButton, {}, QPoint(pPane->GetLeftMarginWidth() + 20, 3 * nRow + nRow / 2));
    QCoreApplication::processEvents();
    EXPECT_NE(m_pView->GetCurrentLine(), 3);
    EXPECT_EQ(m_pFrame->posted.size(), 1u);
}
