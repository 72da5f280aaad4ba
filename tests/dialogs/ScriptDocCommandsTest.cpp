// The document's debugger commands: what each queues, the follow requests to the script view,
// refusal on a busy channel (the dialogs then do not open), the update handlers, Show execution
// point and the call stack.
#include "DbgDlgFixture.h"
#include "dialogs/CallStackDlg.h"
#include "res/Resource.h"
#include <QDialog>
#include <QPushButton>
#include <QTest>

TEST_F(DbgDlgTest, QueuedCommandsCarryTheirTextsAndFollowTheDebugger)
{
    struct Case {
        UINT nID;
        std::string text;
        bool bGoto;   // the view is asked to go to the debugger's next line
        bool bShow;   // the view is asked to show its current line
    } cases[] = {
        {ID_DEBUG_EXEC_1, "c", true, false},
        {ID_DEBUG_EXEC_2, "s", true, false},
        {ID_DEBUG_EXEC_3, "n", true, false},
        {ID_DEBUG_EXEC_4, "r", true, false},
        {ID_DEBUG_EXEC_TO_CARET, "c 12", true, false},
        {ID_DEBUG_AT_CARET, "u 12", false, true},
        {ID_DEBUG_QUIT, "q", false, false},
        {ID_DEBUG_CLEAR_BREAKPOINTS, "B *", false, false},
        {ID_DEBUG_32818, "break", false, false},
        {ID_DEBUG_CALL_STACK, "T", false, false},
    };
    m_pView->SetCurrentLine(11);
    for (const Case& c : cases) {
        m_pView->m_bGotoDebuggerLine = false;
        m_pView->m_bShowCurrentLine = false;
        EXPECT_TRUE(Run(c.nID)) << c.text;
        EXPECT_EQ(m_doc.GetCommand(), c.text);
        EXPECT_EQ(m_pView->m_bGotoDebuggerLine, c.bGoto) << c.text;
        EXPECT_EQ(m_pView->m_bShowCurrentLine, c.bShow) << c.text;
        // Refused while the command waits to be fetched: beep, message, no follow.
        m_pView->m_bGotoDebuggerLine = false;
        m_pView->m_bShowCurrentLine = false;
        const int nBeeps = m_site.nBeeps;
        Run(c.nID);
        EXPECT_EQ(m_site.nBeeps, nBeeps + 1) << c.text;
        EXPECT_EQ(m_site.nBusyMessage, 50069u) << c.text;
        EXPECT_FALSE(m_pView->m_bGotoDebuggerLine || m_pView->m_bShowCurrentLine) << c.text;
        m_doc.SetCommand("");
    }
}

TEST_F(DbgDlgTest, DialogsDoNotOpenWhileTheChannelIsBusy)
{
    bool bOpened = false;
    OnNextDialog<QDialog>([&](QDialog* dlg) {
        bOpened = true;
        dlg->reject();
    });
    m_pView->SetCurrentLine(3);
    m_doc.SetCommand("n");
    for (UINT nID : {ID_DEBUG_CONSOLE, ID_DEBUG_BREAKPOINTS, ID_DEBUG_BREAKPOINT_HERE, ID_DEBUG_EVALUATE,
                     ID_DEBUG_COMMAND}) {
        const int nBeeps = m_site.nBeeps;
        EXPECT_TRUE(Run(nID)) << nID;
        QTest::qWait(5);
        EXPECT_FALSE(bOpened) << nID;
        EXPECT_EQ(m_site.nBeeps, nBeeps + 1) << nID;
        EXPECT_EQ(m_site.nBusyMessage, 50069u) << nID;
    }
    EXPECT_EQ(m_doc.GetCommand(), "n");
}

TEST_F(DbgDlgTest, UpdateHandlersEnableByRunCaretAndDebuggerLine)
{
    m_pView->SetCurrentLine(4);
    EXPECT_TRUE(IsEnabled(ID_DEBUG_EXEC_1));
    EXPECT_TRUE(IsEnabled(ID_DEBUG_EXEC_TO_CARET));
    EXPECT_FALSE(IsEnabled(ID_DEBUG_SHOW_LINE));   // the debugger has reported no line yet
    m_doc.SetCurrentLine(9);
    EXPECT_TRUE(IsEnabled(ID_DEBUG_SHOW_LINE));

    // Before the debugger names a script nothing but Break is offered.
    CScriptDoc fresh;
    RegisterScriptDocCommands(fresh);
    auto enabled = [&](UINT nID) {
        CCmdUI ui;
        ui.m_nID = nID;
        fresh.OnCmdMsg(nID, &ui);
        return ui.m_bEnabled;
    };
    for (UINT nID : {ID_DEBUG_EXEC_1, ID_DEBUG_CONSOLE, ID_DEBUG_BREAKPOINTS, ID_DEBUG_EVALUATE,
                     ID_DEBUG_COMMAND, ID_DEBUG_QUIT, ID_DEBUG_CALL_STACK, ID_DEBUG_BREAKPOINT_HERE})
        EXPECT_FALSE(enabled(nID)) << nID;
    EXPECT_TRUE(enabled(ID_DEBUG_32818));
}

TEST_F(DbgDlgTest, ShowExecutionPointBringsTheViewBackToTheDebuggersLine)
{
    m_doc.SetCurrentLine(20);
    m_pView->SetCurrentLine(3);
    EXPECT_TRUE(Run(ID_DEBUG_SHOW_LINE));
    EXPECT_EQ(m_pView->GetCurrentLine(), 19);
    EXPECT_TRUE(m_doc.GetCommand().empty());
}

TEST_F(DbgDlgTest, TheDebuggersCallStackOpensTheDialog)
{
    const std::string S = "\x1e";
    int nRows = -1;
    OnNextDialog<CCallStackDlg>([&](CCallStackDlg* dlg) {
        nRows = dlg->GetFrameCount();
        dlg->GetOkButton()->click();
    });
    m_doc.ShowCallStack("main::f" + S + "main::g" + S, "a.pl" + S + "b.pl" + S, "1" + S + "2" + S);
    EXPECT_EQ(nRows, 2);
}
