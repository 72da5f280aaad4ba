// CValueTree: the value trees of an expression list or of the Evaluate dialog, without widgets:
// the records of the debugger's "tree" replies (docs/protocol.md 13.1), the nodes loaded so far
// with the steps that lead to each, the rows they flatten to, which nodes are open (kept by
// expression and path across stops), and the expression that names a node for an assignment.
// Talks to the debugger only through the fetch function it is given.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One record of a tree reply. Part of the channel protocol: change the debugger module with it.
struct CTreeRecord {
    std::string strName;       // empty for the node asked; a child's "[3]", "{key}", "->$*", "{*IO}"
    std::string strKind;       // "undef", "num", "str", "dual", "array", "hash", "ref", "cycle", ...
    std::string strValue;      // a value text; for "cycle" the path of the node already shown
    long long nChildren = 0;   // -1: not listed (a tied container, a hash that each() walks)
    std::string strFlags;      // words separated by spaces ("class=Foo tied=Tie::StdHash readonly")
    std::string strStep;       // the step from the node to this child; empty for the node itself
};

// The records of a reply (without the reply's final newline); false when it is not made of
// six-field records each followed by 0x1E.
bool ParseTreeReply(std::string_view reply, std::vector<CTreeRecord>& records);
// "tree START COUNT EXPR" (or "tree!" with stringification), a NUL byte before each step.
std::string TreeCommand(bool bStringify, long long nStart, int nCount, const std::string& strExpr,
                        const std::vector<std::string>& steps);
// The Perl expression of the node that EXPR and the steps name, to assign to: "$x", "$d->{...}",
// "(\@a)->[3]", "(\%h)->{pack("H*","6b")}", "$r->$*". Empty when the node cannot be assigned to
// (a glob slot, a node under "(returned N)", or under a list expression that is not a variable).
std::string AssignTarget(const std::string& strExpr, const std::vector<std::string>& steps);
// The flags as the rows show them: "Foo, overloaded, tied Tie::Hash, readonly"; also what the kind
// says that its value does not ("dualvar"); empty for none.
std::string FlagsText(const CTreeRecord& rec);
// The value as a row shows it: strings quoted (so "21" and 21 differ), a cycle as a link.
std::string ShownValue(const CTreeRecord& rec);
// Bytes that are not part of a valid UTF-8 sequence as \x{hh}; the rest as it is.
std::string EscapeInvalidUtf8(std::string_view bytes);

// What a sub returned at the last stop (the stop's "returned" field), oldest first.
struct CReturnedValue {
    std::string strSub;       // "main::add"
    std::string strContext;   // "list", "scalar" or "void"
    std::string strValue;     // its value text
};
std::vector<CReturnedValue> ParseReturned(std::string_view field);
// The root expression of the Nth returned value ("(returned N)").
std::string ReturnedExpr(size_t n);

class CValueTree {
public:
    static constexpr int kPage = 100;   // children asked for at a time (the debugger's maximum)

    // Sends the command to the debugger and gives the reply without its final newline; false
    // when it could not (the channel is busy or has ended).
    using Fetch = std::function<bool(const std::string& strCommand, std::string& strReply)>;

    struct CNode {
        CTreeRecord rec;                  // a root's holds the list's value until it is loaded
        size_t nRoot = 0;
        std::vector<std::string> steps;   // from the root's expression
        std::string strPath;              // as the debugger writes it: "$d->{list}[2]"
        int nDepth = 0;                   // 0 for a root
        bool bLoaded = false;             // rec and children come from a reply
        bool bOpen = false;
        std::vector<std::unique_ptr<CNode>> children;   // the pages loaded so far, in order
        CNode* pParent = nullptr;         // null for a root
    };
    struct CRow {
        CNode* pNode = nullptr;
        bool bMore = false;   // the "more..." row after pNode's loaded children
    };

    explicit CValueTree(Fetch fetch = Fetch()) : m_fetch(std::move(fetch)) {}
    void SetFetch(Fetch fetch) { m_fetch = std::move(fetch); }

    // The roots: the expressions the debugger evaluates and the value texts the list has for
    // them (a root shows the list's value). A root of an expression already shown keeps its
    // loaded nodes until the next Refresh. Given while an operation below waits for the debugger
    // (new values come in meanwhile), they replace the roots once it has ended.
    void SetRoots(const std::vector<std::string>& exprs, const std::vector<std::string>& values);
    size_t GetRootCount() const { return m_roots.size(); }
    const CNode& GetRoot(size_t i) const { return *m_roots[i]; }
    const std::string& GetRootExpr(size_t i) const { return m_exprs[i]; }
    // Whether any node was opened (and not closed since), of these roots or earlier ones.
    bool HasOpenNodes() const { return !m_open.empty(); }

    // Asks the debugger again for every open node (after a stop or an assignment); with nothing
    // open it asks nothing. False when a fetch failed (the rest is left as it was).
    bool Refresh();
    // Opens the node: its record and first page of children are asked for; false when the fetch
    // failed or the node has no children to show.
    bool Expand(CNode& node);
    void Collapse(CNode& node);
    // Opens the node and everything below it that can open, asking at most nBudget times.
    void ExpandAll(CNode& node, int nBudget = 50);
    // Loads the next page of the node's children.
    bool More(CNode& node);
    // With stringification: the node's own record asked again with "tree!" (ties and overloads
    // run, as the user asked).
    bool Stringify(CNode& node);

    // Whether the node can open: a loaded node with children; a root not loaded yet whose value
    // text looks like a structure.
    static bool HasChildren(const CNode& node);
    // The rows: each root, then the children of the open nodes under it, then a "more..." row
    // where children are left to load.
    const std::vector<CRow>& GetRows() const { return m_rows; }
    // The row of the node the debugger names strPath (a cycle's link), -1 for none; and the row
    // of a node, -1 when it is not shown.
    int FindRowByPath(const std::string& strPath) const;
    int FindRow(const CNode* pNode) const;
    bool IsOpenKey(const CNode& node) const { return m_open.count(Key(node)) != 0; }

private:
    friend class COperation;
    void ApplyRoots(const std::vector<std::string>& exprs, const std::vector<std::string>& values);
    std::string Key(const CNode& node) const;
    bool Load(CNode& node, long long nWanted);
    bool LoadPage(CNode& node, bool bFirst);
    void Rebuild();
    void AddRows(CNode& node);

    Fetch m_fetch;
    std::vector<std::unique_ptr<CNode>> m_roots;
    std::vector<std::string> m_exprs;
    std::map<std::string, long long> m_open;   // open nodes by Key: how many children were loaded
    std::vector<CRow> m_rows;   // rebuilt after every change, so they are valid during a fetch
    int m_nOperations = 0;      // operations running (a fetch serves events, which may nest)
    bool m_bRootsPending = false;
    std::vector<std::string> m_pendingExprs, m_pendingValues;
};
