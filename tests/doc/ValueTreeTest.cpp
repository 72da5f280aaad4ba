// The value trees' model: tree reply records, commands, assignment targets with odd keys, flag
// texts, what subs returned, and the node store against a fake debugger: two levels open, pages
// and "more...", a cycle's link, the open state kept across stops, no request with nothing open.
#include "doc/FakeTreeDebugger.h"
#include "doc/ValueTree.h"
#include <gtest/gtest.h>
#include <utility>

namespace {
// The rows as "depth:name" ("depth:more" for a more row).
std::vector<std::string> RowNames(const CValueTree& tree)
{
    // A more row points at the node whose children it continues, so it stands one level deeper
    // than that node: under a node of depth 1 it reads "2:more". A root, at depth 0, is named by
    // its path.
    std::vector<std::string> out;
    for (const CValueTree::CRow& row : tree.GetRows()) {
        const CValueTree::CNode& n = *row.pNode;
        out.push_back(row.bMore ? std::to_string(n.nDepth + 1) + ":more"
                                : std::to_string(n.nDepth) + ":" + (n.nDepth ? n.rec.strName : n.strPath));
    }
    return out;
}

CValueTree::CNode& NodeAt(CValueTree& tree, int row)
{
    // The row is not range-checked, and its number counts the rows as they stand at the call, so
    // an Expand, Collapse or SetRoots before it changes which node a number means.
    return *tree.GetRows()[size_t(row)].pNode;
}
}

TEST(ValueTreeRecords, RepliesParseOrAreRefused)
{
    std::vector<CTreeRecord> recs;
    // The first record, with an empty name, is the node asked for; its children follow, each with
    // a readable name and the step that leads to it.
    ASSERT_TRUE(ParseTreeReply(TreeRec("", "hash", "{\"a\" => 1}", 1, "tied=T") + TreeRec("{a}", "num", "1", 0, "", "{61}"), recs));
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].strKind, "hash");
    EXPECT_EQ(recs[0].strFlags, "tied=T");
    EXPECT_EQ(recs[1].strName, "{a}");
    EXPECT_EQ(recs[1].strStep, "{61}");
    // The count -1 is accepted where "x" below is not. recs still holds two records here, so
    // finding the new one at recs[0] also shows that a parse replaces what was there.
    ASSERT_TRUE(ParseTreeReply(TreeRec("", "hash", "(tied: not fetched)", -1), recs));
    EXPECT_EQ(recs[0].nChildren, -1);
    // A record has six fields parted by \x1f and closed by \x1e. The literals are split after
    // "\x1f" because a hex escape would otherwise swallow the digit that follows it.
    const struct {
        const char* name;
        std::string reply;
    } bad[] = {
        {"empty", ""},
        {"no record end", TreeRec("", "num", "1", 0).substr(0, 8)},
        {"five fields", "a\x1fnum\x1f" "1\x1f" "0\x1f\x1e"},
        {"count not a number", "\x1fnum\x1f" "1\x1fx\x1f\x1f\x1e"},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(ParseTreeReply(c.reply, recs)) << c.name;

    // The steps are parted by NUL bytes, so the expected string needs its length: 15 for "tree 100
    // 100 $d", 1 + 10 for the first step and 1 + 3 for the second make 30. Without it the string
    // would end at the first NUL.
    EXPECT_EQ(TreeCommand(false, 100, 100, "$d", {"{6c697374}", "[2]"}),
              std::string("tree 100 100 $d\0{6c697374}\0[2]", 30));
    EXPECT_EQ(TreeCommand(true, 0, 0, "$obj", {}), "tree! 0 0 $obj");
}

TEST(ValueTreeRecords, AssignTargets)
{
    // A key travels as hex inside pack, so quotes, braces or a newline in it cannot break the Perl
    // expression. Arrays and hashes are turned into references first, a longer expression is put
    // in parentheses, and an empty target means that nothing can be assigned.
    const struct {
        const char* expr;
        std::vector<std::string> steps;
        const char* target;
    } cases[] = {
        {"$x", {}, "$x"},
        {"$d", {"{6c697374}", "[2]"}, "$d->{pack(\"H*\",\"6c697374\")}->[2]"},
        {"$d", {"{7d22245c0a}"}, "$d->{pack(\"H*\",\"7d22245c0a\")}"},   // a key of }"$\ and a newline
        {"$d", {"{}"}, "$d->{pack(\"H*\",\"\")}"},                          // the empty key
        {"@a", {"[3]"}, "(\\@a)->[3]"},
        {"%main::h", {"{6b}", "$"}, "(\\%main::h)->{pack(\"H*\",\"6b\")}->$*"},
        {"$r", {"$"}, "$r->$*"},
        {"$d->{x}", {"[0]"}, "($d->{x})->[0]"},
        {"$g", {"*ARRAY", "[1]"}, "*{$g}{ARRAY}->[1]"},
        {"$g", {"*IO"}, ""},                  // a glob slot itself
        {"@a", {}, ""},                       // a whole array is no scalar
        {"@{[sort @a]}", {"[0]"}, ""},        // a list that is not a variable: a copy
        {"(returned 0)", {"[0]"}, ""},
        {"$d", {"{ZZ}"}, ""},                 // not a hex key
        {"$d", {"[1x]"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AssignTarget(c.expr, c.steps), c.target) << c.expr << " " << c.steps.size();
}

TEST(ValueTreeRecords, FlagsValuesAndBytes)
{
    // The class comes first in the text wherever it stood in the flags, except that a code value
    // begins with its sub and place. "dualvar" comes from the kind, not from a flag.
    const struct {
        const char* kind;
        const char* flags;
        const char* text;
    } flags[] = {
        {"hash", "tied=Tie::StdHash readonly class=Foo overloaded", "Foo, tied Tie::StdHash, read-only, overloaded"},
        {"code", "class=Foo sub=main::work at=x.pl:14", "main::work at x.pl:14, Foo"},
        {"glob", "open fileno=3 layers=unix,perlio eof", "open, fileno 3, layers unix,perlio, eof"},
        {"dual", "utf8 weak", "UTF-8, weak, dualvar"},
        {"num", "", ""},
    };
    for (const auto& c : flags) {
        CTreeRecord rec;
        rec.strKind = c.kind;
        rec.strFlags = c.flags;
        EXPECT_EQ(FlagsText(rec), c.text) << c.flags;
    }
    CTreeRecord rec;
    rec.strKind = "str";
    rec.strValue = "21";
    EXPECT_EQ(ShownValue(rec), "\"21\"");
    rec.strKind = "num";
    EXPECT_EQ(ShownValue(rec), "21") << "a number and a string of it differ";

    // Valid UTF-8 passes unchanged, and each byte that is not part of a valid sequence gets an
    // escape of its own. In "a\xe9z" the e9 opens a sequence that z cannot continue, so only e9 is
    // escaped and z stays.
    const struct {
        std::string in, out;
    } bytes[] = {
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"a\xe9z", "a\\x{e9}z"},
        {"\xe2\x82", "\\x{e2}\\x{82}"},          // cut short
        {"\xc0\xaf", "\\x{c0}\\x{af}"},          // overlong
        {"\xed\xa0\x80", "\\x{ed}\\x{a0}\\x{80}"},   // a surrogate
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    };
    for (const auto& c : bytes)
        EXPECT_EQ(EscapeInvalidUtf8(c.in), c.out);
}

TEST(ValueTreeRecords, WhatSubsReturned)
{
    // Each record is sub, context and value. A void call keeps its record with an empty value, so
    // the positions of the later ones do not shift.
    const std::vector<CReturnedValue> r
        = ParseReturned("main::add\x1fscalar\x1f" "6\x1e" "main::pair\x1flist\x1f[1, [2]]\x1e" "main::f\x1fvoid\x1f\x1e");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].strSub, "main::add");
    EXPECT_EQ(r[0].strValue, "6");
    EXPECT_EQ(r[1].strContext, "list");
    EXPECT_EQ(r[2].strValue, "");
    EXPECT_TRUE(ParseReturned("").empty());
    // This is the form of expression that AssignTarget refuses, as its "(returned 0)" case shows.
    EXPECT_EQ(ReturnedExpr(1), "(returned 1)");
}

TEST(ValueTreeNodes, TwoLevelsOpenPagesAndMore)
{
    FakeTreeDebugger dbg;
    // The tree reaches the debugger only through this callback, which holds dbg by reference, so
    // dbg is declared first and outlives the tree.
    CValueTree tree([&](const std::string& c, std::string& r) { return dbg(c, r); });
    // No record has been fetched for a root yet, so whether it can open is judged from its value
    // text alone.
    tree.SetRoots({"$x", "$d"}, {"1", "Foo={\"list\" => [1, 2, ...]}"});
    EXPECT_FALSE(CValueTree::HasChildren(tree.GetRoot(0))) << "a plain value cannot open";
    EXPECT_TRUE(CValueTree::HasChildren(tree.GetRoot(1))) << "an object's dump can";
    EXPECT_TRUE(dbg.commands.empty()) << "nothing asked before a node is opened";
    tree.SetRoots({"@a", "%h"}, {"[]", "{}"});
    EXPECT_FALSE(CValueTree::HasChildren(tree.GetRoot(0))) << "an empty array";
    EXPECT_FALSE(CValueTree::HasChildren(tree.GetRoot(1))) << "an empty hash";
    // A leading backslash has two meanings: before n or x{1b} it is an escape within a string,
    // before a quote or a class name it marks a reference.
    tree.SetRoots({"$/", "$t", "$r", "$o"}, {"\\n", "\\x{1b}[0m", "\\\"text\"", "\\Foo={}"});
    EXPECT_FALSE(CValueTree::HasChildren(tree.GetRoot(0))) << "a newline, escaped";
    EXPECT_FALSE(CValueTree::HasChildren(tree.GetRoot(1))) << "a control character, escaped";
    EXPECT_TRUE(CValueTree::HasChildren(tree.GetRoot(2))) << "a reference to a string";
    EXPECT_TRUE(CValueTree::HasChildren(tree.GetRoot(3))) << "a reference to an object";
    tree.SetRoots({"$x", "$d"}, {"1", "Foo={\"list\" => [1, 2, ...]}"});

    ASSERT_TRUE(tree.Expand(NodeAt(tree, 1)));
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"0:$x", "0:$d", "1:{list}", "1:{self}", "1:{str}"}));
    EXPECT_EQ(FlagsText(tree.GetRoot(1).rec), "Foo") << "the root's flags come with its record";
    EXPECT_EQ(tree.GetRoot(1).rec.strValue, "Foo={\"list\" => [1, 2, ...]}") << "the root keeps the list's value";

    ASSERT_TRUE(tree.Expand(NodeAt(tree, 2)));
    const auto& rows = tree.GetRows();
    // The roots are rows 0 and 1, {list} is row 2, its first hundred elements are rows 3 to 102,
    // the more row is 103 and {self} follows at 104.
    ASSERT_EQ(rows.size(), 2u + 3u + 100u + 1u);
    EXPECT_TRUE(rows[103].bMore) << "a more row after the first page, before the next child";
    EXPECT_EQ(rows[104].pNode->rec.strName, "{self}");
    EXPECT_EQ(rows[3].pNode->strPath, "$d->{list}[0]");
    EXPECT_EQ(dbg.commands.back(), std::string("tree 0 100 $d\0{6c697374}", 24));

    // The second page moves the more row from 103 to 203. The next request starts at 200 and
    // brings the last 50, so [249] stands at row 3 + 249 = 252.
    ASSERT_TRUE(tree.More(*rows[103].pNode));
    ASSERT_TRUE(tree.More(*tree.GetRows()[203].pNode));
    EXPECT_EQ(dbg.commands.back(), std::string("tree 200 100 $d\0{6c697374}", 26));
    EXPECT_EQ(tree.GetRows().size(), 2u + 3u + 250u) << "all 250, no more row";
    EXPECT_EQ(tree.GetRows()[252].pNode->rec.strName, "[249]");

    // The cycle's link: the node already shown.
    const int self = tree.FindRowByPath("$d->{self}");
    // The row is used as an index below, so a path that is not found has to end the test here.
    ASSERT_GE(self, 0);
    EXPECT_EQ(ShownValue(tree.GetRows()[size_t(self)].pNode->rec), "\u2192 $d");
    EXPECT_EQ(tree.FindRowByPath("$d"), 1);
    EXPECT_FALSE(CValueTree::HasChildren(*tree.GetRows()[size_t(self)].pNode)) << "a cycle does not open again";
}

TEST(ValueTreeNodes, OpenNodesAreAskedAgainAfterAStopAndOnlyThey)
{
    FakeTreeDebugger dbg;
    CValueTree tree([&](const std::string& c, std::string& r) { return dbg(c, r); });
    tree.SetRoots({"$d"}, {"{...}"});
    ASSERT_TRUE(tree.Refresh());
    EXPECT_TRUE(dbg.commands.empty()) << "with nothing open a stop asks nothing";

    // This leaves $d and its {list} open with two pages fetched: the elements begin at row 2, so
    // the more row is at 102.
    tree.Expand(NodeAt(tree, 0));
    tree.Expand(NodeAt(tree, 1));
    tree.More(*tree.GetRows()[102].pNode);
    dbg.commands.clear();
    // The next stop: the lists give their expressions and values again.
    tree.SetRoots({"$y", "$d"}, {"2", "{...}"});
    ASSERT_TRUE(tree.Refresh());
    // A parent is asked before its child, and the 200 elements come back as two requests of 100.
    // $y now stands first, so the open state follows the expression and not the row number.
    EXPECT_EQ(dbg.commands, (std::vector<std::string>{std::string("tree 0 100 $d"),
                                                      std::string("tree 0 100 $d\0{6c697374}", 24),
                                                      std::string("tree 100 100 $d\0{6c697374}", 26)}))
        << "the open nodes again, with the pages the user had";
    EXPECT_EQ(tree.GetRows().size(), 1u + 1u + 3u + 200u + 1u);

    // Collapsing $d hides {list} but does not forget that it was open or how many pages it had.
    // While $d is closed, a refresh skips {list} too.
    tree.Collapse(NodeAt(tree, 1));
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"0:$y", "0:$d"}));
    dbg.commands.clear();
    tree.Refresh();
    EXPECT_TRUE(dbg.commands.empty());
    tree.Expand(NodeAt(tree, 1));
    EXPECT_EQ(tree.GetRows().size(), 2u + 3u + 200u + 1u) << "reopened, the open child comes back";

    // A debugger that cannot answer leaves the rows as they were.
    dbg.bFail = true;
    // The root list itself is still taken, so $y goes, while $d keeps the children fetched
    // earlier: 1 + 3 + 200 + 1 = 205 rows.
    tree.SetRoots({"$d"}, {"{...}"});
    EXPECT_FALSE(tree.Refresh());
    EXPECT_EQ(tree.GetRows().size(), 1u + 3u + 200u + 1u);

    // ExpandAll opens what can open below a node, never a cycle.
    dbg.bFail = false;
    // A second tree on the same debugger starts with nothing open, free of the state built up
    // above.
    CValueTree all([&](const std::string& c, std::string& r) { return dbg(c, r); });
    all.SetRoots({"$d"}, {"{...}"});
    all.ExpandAll(NodeAt(all, 0));
    // Only the first page of {list} is fetched and its more row stays; {self} adds just its own
    // row.
    EXPECT_EQ(all.GetRows().size(), 1u + 3u + 100u + 1u);
}

TEST(ValueTreeNodes, RootsGivenWhileAFetchWaitsComeAfterIt)
{
    FakeTreeDebugger dbg;
    // The callback needs the tree it is being passed to, so it goes through this pointer, which is
    // set before Expand makes the first request.
    CValueTree* pTree = nullptr;
    bool bNested = false;
    // New values arrive while the debugger is asked (the wait serves events): the roots change.
    CValueTree tree([&](const std::string& c, std::string& r) {
        // exchange returns the old false once and leaves true behind, so only the first request
        // changes the roots.
        if (!std::exchange(bNested, true))
            pTree->SetRoots({"$y", "$d"}, {"2", "{...}"});
        return dbg(c, r);
    });
    pTree = &tree;
    tree.SetRoots({"$d"}, {"{...}"});
    // Expand works on a node of the old roots while SetRoots is called from within its own
    // request, so that node has to last until the fetch is done.
    ASSERT_TRUE(tree.Expand(NodeAt(tree, 0)));
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"0:$y", "0:$d", "1:{list}", "1:{self}", "1:{str}"}))
        << "the open node kept, the new roots taken once the fetch was done";
}

TEST(ValueTreeNodes, AChildOpensByItsCountNotByItsText)
{
    // The same reply answers every command. Both children have a count of 0, though "[not a list]"
    // starts with a bracket as an array's dump does; at a root, such text would decide.
    CValueTree tree([](const std::string&, std::string& reply) {
        reply = TreeRec("", "hash", "{...}", 2) + TreeRec("{code}", "code", "\\&main::add", 0, "sub=main::add", "{636f6465}")
                + TreeRec("{n}", "str", "[not a list]", 0, "", "{6e}");
        return true;
    });
    tree.SetRoots({"$d"}, {"{...}"});
    ASSERT_TRUE(tree.Expand(NodeAt(tree, 0)));
    EXPECT_FALSE(CValueTree::HasChildren(NodeAt(tree, 1))) << "a code reference";
    EXPECT_FALSE(CValueTree::HasChildren(NodeAt(tree, 2))) << "a string that looks like a dump";
}
