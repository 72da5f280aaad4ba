// The Evaluate dialog's value tree: the evaluated value opened at once as a tree (its nodes asked
// for with the tree command), with the full text of the value below it (bytes that are not UTF-8
// escaped, as in the rows).
#include "DbgDlgFixture.h"
#include "dialogs/EvaluateDlg.h"
#include "doc/FakeTreeDebugger.h"
#include "res/Resource.h"
#include "ui/HistoryCombo.h"
#include "views/ExprListView.h"
#include "views/TreeRows.h"
#include "views/ValueTreeView.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

TEST_F(DbgDlgTest, EvaluateShowsTheValueAsATreeWithItsFullText)
{
    FakeDebugger debugger(m_doc);
    FakeTreeDebugger trees;
    // Latin-1 bytes in the value: not UTF-8, so shown escaped.
    const std::string value = "Foo={\"list\" => [1, 2, ...], \"self\" => HASH(0x1) <seen>, \"str\" => \"caf\xe9\"}";
    const std::string shown = "Foo={\"list\" => [1, 2, ...], \"self\" => HASH(0x1) <seen>, \"str\" => \"caf\\x{e9}\"}";
    debugger.values["$d"] = value;
    debugger.onCommand = [&](const std::string& c) {
        std::string reply;
        if (c.rfind("tree", 0) != 0 || !trees(c, reply))
            return false;
        m_doc.SetReply(reply + "\n");
        return true;
    };
    m_doc.SetCurrentLine(3);   // stopped: the debugger can be asked for the nodes
    std::vector<std::string> rows;
    QString full;
    OnNextDialog<CEvaluateDlg>([&](CEvaluateDlg* dlg) {
        dlg->GetExpressionBox()->setEditText("$d");
        QTest::keyClick(dlg->GetExpressionBox()->lineEdit(), Qt::Key_Return);
        CExprListView* tree = dlg->GetTree();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->GetTrailingRow() == 4; }, 2000));
        for (int i = 0; i < tree->GetLineCount(); ++i) {
            std::string s;
            tree->GetLineText(i, s);
            rows.push_back(s);
        }
        full = dlg->GetFullText()->toPlainText();
        static_cast<QPushButton*>(dlg->GetDlgItem(IDCANCEL))->click();
    });
    Run(ID_DEBUG_EVALUATE);
    EXPECT_EQ(rows, (std::vector<std::string>{std::string(kGlyphOpen) + "$d = " + shown + "  (Foo)",
                                              std::string("  ") + kGlyphClosed + "{list} = [1, 2, ...]",
                                              "    {self} = \u2192 $d", "    {str} = \"3\"  (read-only)"}))
        << "no row for a new expression";
    EXPECT_EQ(full.toStdString(), shown);
    EXPECT_EQ(debugger.commands, (std::vector<std::string>{"watches", "tree 0 100 $d"}));
}
