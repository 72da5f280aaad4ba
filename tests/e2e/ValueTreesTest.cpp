// The value trees with the real debugger module: a watched structure opened two levels down,
// the pages of a 250-element array through the more row, a cycle, a new value given to a node,
// and looking at a tied hash and an object with an overloaded "" running neither FETCH nor the
// overload; a structure under the pointer in the script pane opening as a tree in its tip.
#include "Session.h"
#include "app/MainFrame.h"
#include "app/ScriptApp.h"
#include "doc/ScriptDoc.h"
#include "res/Resource.h"
#include "views/ExprBar.h"
#include "settings/Settings.h"
#include "views/ExprListView.h"
#include "views/ScriptView.h"
#include "views/TreeRows.h"
#include "views/ValueTip.h"
#include "views/ValueTreeView.h"
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
const char* kStructures =
    "package Counted; sub TIEHASH { bless {}, shift } sub FETCH { $main::fetched++; 7 }\n"          // 1
    "sub FIRSTKEY { $main::fetched++; 'k' } sub NEXTKEY { undef } sub EXISTS { $main::fetched++; 1 }\n"  // 2
    "package Loud; use overload '\"\"' => sub { $main::strung++; 'loud' }, fallback => 1;\n"         // 3
    "package main;\n"                                                                                // 4
    "our ($fetched, $strung) = (0, 0);\n"                                                            // 5
    "my %tied; tie %tied, 'Counted';\n"                                                              // 6
    "my $obj = bless { x => 1 }, 'Loud';\n"                                                          // 7
    "my $d = { list => [1 .. 250], inner => { deep => [5, 6] } };\n"                                 // 8
    "$d->{self} = $d;\n"                                                                             // 9
    "my $stop = 1;\n"                                                                                // 10
    "print \"fetched=$fetched strung=$strung deep=$d->{inner}{deep}[1]\\n\";\n";                     // 11

// Reads the rows before the trailing row, so an index into the result is also the row number that
// ExpandRow, MoreRow and AssignRow take. It is a snapshot: opening a node moves the rows below it,
// hence the repeated calls in the tests.
std::vector<std::string> Rows(CExprListView& list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetTrailingRow(); ++i) {
        std::string s;
        list.GetLineText(i, s);
        rows.push_back(s);
    }
    return rows;
}

// How often the script's FETCH and overloaded "" have run, as "fetched strung".
std::string Counters(Session& s)
{
    // The inner quotes belong to the Perl expression: one interpolated string brings both counters
    // back in a single evaluation.
    const std::string expr = "\"$main::fetched $main::strung\"";
    s.Doc()->EvaluateTip(expr);
    std::string tip;
    s.Doc()->LookupTip(expr, tip);
    // The tip reads as expression, " = ", value; skipping those three characters leaves for
    // example "0 0".
    return tip.substr(tip.find(" = ") + 3);
}

// Returns the first row that contains text, whatever its indent and glyph, or -1. Keys are
// searched with their braces; a closed row's preview writes them as "deep" => and so does not
// match.
int FindRow(CExprListView& list, const std::string& text)
{
    const std::vector<std::string> rows = Rows(list);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].find(text) != std::string::npos)
            return int(i);
    return -1;
}
}

TEST(ValueTrees, ExploringAStructureRunsNothingOfTheProgram)
{
    Session s;
    ASSERT_TRUE(s.Start(kStructures));
    ASSERT_TRUE(s.WaitForStop(5)) << s.PerlStderr().toStdString();
    ASSERT_TRUE(s.Doc()->QueueCommand("c 10"));
    ASSERT_TRUE(s.WaitForStop(10));
    CExprListView& watch = s.Frame()->GetBar(ID_VIEW_WATCH_BAR)->GetList();
    watch.AddExpression("$d");
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->CanQueue(); }));
    watch.AddExpression("%tied");
    ASSERT_TRUE(s.WaitFor([&] { return s.Doc()->CanQueue(); }));
    watch.AddExpression("$obj");
    // The row count alone would not show that the debugger has answered, so the last value must
    // have arrived as well.
    ASSERT_TRUE(s.WaitFor([&] { return watch.GetValues().size() == 3 && !watch.GetValues()[2].empty() && s.Doc()->CanQueue(); }));

    const std::string strBefore = Counters(s);
    EXPECT_EQ(strBefore.substr(strBefore.find(' ')), " 0") << "watching the object ran no overload";

    // Two levels down: $d, {inner}, {deep}.
    watch.ExpandRow(0);
    EXPECT_EQ(Rows(watch).size(), 3u + 3u);
    // The keys come sorted: {inner} 1, {list} 2, {self} 3. Opening {inner} puts {deep} at 2, and
    // opening that puts its elements at 3 and 4.
    ASSERT_EQ(FindRow(watch, "{inner}"), 1);
    watch.ExpandRow(1);
    ASSERT_EQ(FindRow(watch, "{deep}"), 2);
    watch.ExpandRow(2);
    // Two spaces a level, and two more where a row that can open has its glyph: 3 * 2 + 2 = 8
    // here.
    EXPECT_EQ(Rows(watch)[3], "        [0] = 5");
    EXPECT_EQ(Rows(watch)[4], "        [1] = 6");
    const int self = FindRow(watch, "{self}");
    ASSERT_GE(self, 0);
    EXPECT_EQ(Rows(watch)[size_t(self)], "    {self} = \u2192 $d") << "a cycle links to the node shown";

    // The 250 elements: a page of 100, then "more..." twice.
    const int list = FindRow(watch, "{list}");
    watch.ExpandRow(list);
    // Elements [0] to [99] fill list + 1 to list + 100, so the more row is at list + 101. Its page
    // puts the next more row at list + 201, and the last 50 elements end at list + 250.
    EXPECT_EQ(Rows(watch)[size_t(list) + 101], "      more\u2026 (150 more)");
    watch.MoreRow(list + 101);
    watch.MoreRow(list + 201);
    EXPECT_EQ(Rows(watch)[size_t(list) + 250], "      [249] = 250");
    EXPECT_EQ(FindRow(watch, "more\u2026"), -1);

    // The tied hash and the object: what they are, without running them.
    const int tied = FindRow(watch, "%tied = ");
    ASSERT_GE(tied, 0);
    watch.ExpandRow(tied);
    // Looked up after %tied is opened, as rows added there would move $obj down; opening $obj
    // leaves the row of %tied above it in place.
    const int obj = FindRow(watch, "$obj = ");
    ASSERT_GE(obj, 0);
    watch.ExpandRow(obj);
    EXPECT_NE(Rows(watch)[size_t(obj)].find("(Loud, overloaded)"), std::string::npos) << Rows(watch)[size_t(obj)];
    EXPECT_EQ(Rows(watch)[size_t(obj) + 1], "    {x} = 1");
    EXPECT_NE(Rows(watch)[size_t(tied)].find("tied Counted"), std::string::npos) << Rows(watch)[size_t(tied)];
    EXPECT_EQ(Counters(s), strBefore) << "the trees ran no FETCH and no overload";

    // A stop keeps the nodes open and asks for them again; a new value goes to the program.
    const size_t nRows = Rows(watch).size();
    // AssignRow brings up a modal dialog and does not return until it is closed, so the answer is
    // scheduled first and runs inside the dialog's event loop. It turns row 4, [1] under {deep},
    // from 6 into 66.
    QTimer::singleShot(100, [] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (auto* edit = dlg ? dlg->findChild<QLineEdit*>() : nullptr) {
            edit->setText("66");
            dlg->accept();
        }
    });
    EXPECT_TRUE(watch.AssignRow(4));
    ASSERT_TRUE(s.WaitFor([&] { return FindRow(watch, "[1] = 66") == 4 && s.Doc()->CanQueue(); }))
        << "the lists are evaluated again, the open nodes asked for again";
    ASSERT_TRUE(s.Doc()->QueueCommand("n"));
    ASSERT_TRUE(s.WaitForStop(11));
    ASSERT_TRUE(s.WaitFor([&] { return FindRow(watch, "[1] = 66") == 4 && s.Doc()->CanQueue(); }));
    // The count covers all 250 elements, so the extra pages must have come back too.
    EXPECT_EQ(Rows(watch).size(), nRows) << "still open after the stop";

    ASSERT_TRUE(s.Command(ID_DEBUG_EXEC_1));   // Go: to the end
    // -1 is no current line: the script has ended, but perl stays until the quit below.
    ASSERT_TRUE(s.WaitForStop(-1));
    s.Command(ID_DEBUG_QUIT);
    ASSERT_TRUE(s.WaitFor([&] { return s.Perl().state() == QProcess::NotRunning; }));
    const std::string out = s.Perl().readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("fetched=0 strung=0 deep=66\n"), std::string::npos)
        << out << ": no FETCH and no overload in all the watching, and the value assigned";
}

TEST(ValueTrees, AStructureUnderThePointerOpensAsATreeInItsTip)
{
    Session s;
    ASSERT_TRUE(s.Start(kStructures));
    ASSERT_TRUE(s.WaitForStop(5)) << s.PerlStderr().toStdString();
    ASSERT_TRUE(s.Doc()->QueueCommand("c 10"));
    ASSERT_TRUE(s.WaitForStop(10));
    GetAppSettings()->SetVariableTips(true);
    CScriptLineView& pane = s.Frame()->GetScriptView()->GetPane();
    // The pointer rests on the $d of line 8.
    pane.OnHScrollTo(SB_LEFT, 0);
    const QPoint pt(pane.GetLeftMarginWidth() + 3 * pane.GetCharWidth() + pane.GetCharWidth() / 2,
                    (7 - pane.GetTopLine()) * pane.GetLineHeight() + pane.GetLineHeight() / 2);
    ASSERT_TRUE(pane.viewport()->rect().contains(pt));
    // Sent by hand in place of a resting mouse. The tree is waited for afterwards, as its contents
    // come from the debugger.
    QHelpEvent hover(QEvent::ToolTip, pt, pane.viewport()->mapToGlobal(pt));
    QCoreApplication::sendEvent(pane.viewport(), &hover);
    ASSERT_TRUE(s.WaitFor([&] { return pane.GetValueTip() && pane.GetValueTip()->IsTreeShown(); }));
    CValueTreeView& tree = *pane.GetValueTip()->GetTreeView();
    const std::vector<std::string> rows = Rows(tree);
    ASSERT_EQ(rows.size(), 4u) << "the root open, its three keys closed";
    EXPECT_EQ(rows[0].rfind(std::string(kGlyphOpen) + "$d = {", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1], std::string("  ") + kGlyphClosed + "{inner} = {\"deep\" => [5, 6]}");
    EXPECT_EQ(rows[3], "    {self} = \u2192 $d") << "a cycle links to the root";

    // {list} opens on request: its first page and the more row.
    const int list = FindRow(tree, "{list}");
    ASSERT_EQ(list, 2);
    tree.ExpandRow(list);
    ASSERT_EQ(Rows(tree).size(), 4u + 100u + 1u);
    EXPECT_EQ(Rows(tree)[3], "      [0] = 1");
    // Row 2 is {list}, so its 100 elements take rows 3 to 102 and the more row 103, with {self}
    // pushed to 104.
    EXPECT_EQ(Rows(tree)[103], "      more\u2026 (150 more)");
    EXPECT_TRUE(pane.GetValueTip()->IsTreeShown());

    // A step closes it.
    ASSERT_TRUE(s.Doc()->QueueCommand("n"));
    ASSERT_TRUE(s.WaitForStop(11));
    EXPECT_FALSE(pane.GetValueTip()->IsTreeShown());
    s.Command(ID_DEBUG_QUIT);
    ASSERT_TRUE(s.WaitFor([&] { return s.Perl().state() == QProcess::NotRunning; }));
}
