// The value trees' records, commands and assignment targets, and the store of loaded nodes with
// their open state and rows.
#include "doc/ValueTree.h"
#include "platform/StringTable.h"
#include "text/StringOps.h"
#include <algorithm>
#include <cctype>

namespace {
// Turns the debugger's tree replies into nodes and display rows, and builds the commands and
// assignment targets that address a value by its root expression and steps. SetRoots supplies the
// roots; Expand, More and Refresh fetch pages of children through m_fetch; Rebuild flattens the
// open nodes into m_rows. m_open remembers open nodes by expression and steps rather than by
// pointer, so a refresh can reopen them with as many children as before. Roots that arrive while
// an operation is fetching wait until it ends, because applying them could free the nodes in use.
constexpr char kField = '\x1f';    // between the fields of a record (13.1)
constexpr char kRecord = '\x1e';   // after each record
constexpr char kTreeCommand[] = "tree ";
constexpr char kTreeStringified[] = "tree! ";
constexpr char kReturnedPrefix[] = "(returned ";

// The flag words of the rows (string table).
constexpr UINT IDS_FLAG_READONLY = 50502;
constexpr UINT IDS_FLAG_TIED = 50503;
constexpr UINT IDS_FLAG_DUALVAR = 50504;
constexpr UINT IDS_FLAG_EACH = 50505;
constexpr UINT IDS_FLAG_FILENO = 50506;
constexpr UINT IDS_FLAG_LAYERS = 50507;
constexpr UINT IDS_FLAG_SUB_AT = 50508;
constexpr UINT IDS_CYCLE_LINK = 50510;
constexpr UINT IDS_FLAG_UTF8 = 50511;

bool ParseCount(std::string_view s, long long& n)
{
    const bool bNegative = !s.empty() && s[0] == '-';
    if (bNegative)
        s.remove_prefix(1);
    // A lone minus sign has no digits left and is refused. Eighteen digits always fit in a long
    // long, so the sum below cannot overflow.
    if (s.empty() || s.size() > 18)
        return false;
    n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    n = bNegative ? -n : n;
    return true;
}

std::string Format1(UINT id, const std::string& a1)
{
    return FormatString1(id, QString::fromStdString(a1)).toStdString();
}

// Whether the list expression is a named variable, which the debugger takes itself ("@x",
// "%main::h", "@$r"), so that an assignment below it reaches the program's data.
bool IsNamedVariable(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    if (i >= s.size() || (s[i] != '$' && s[i] != '@' && s[i] != '%'))
        return false;
    ++i;
    // One further $ is allowed, so "@$r" and "$$r" count as named, while "@{$r}" fails for want of
    // a name.
    if (i < s.size() && s[i] == '$')
        ++i;
    const size_t nFirst = i;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == ':'))
        ++i;
    if (i == nFirst)
        return false;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    // Anything after the name refuses the expression: "$x[0]" stops at the bracket and is not a
    // named variable.
    return i == s.size();
}

char FirstSigil(const std::string& s)
{
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return c;
    return 0;
}

// The key of a hash step "{HEX}", checked: lower-case hex digits in pairs.
bool HexKey(const std::string& step, std::string& hex)
{
    if (step.size() < 2 || step.front() != '{' || step.back() != '}')
        return false;
    // The key is cut out before it is checked, so hex is overwritten even when false is returned.
    // "{6162}" gives 6162, and "{}" is accepted as the empty key.
    hex = step.substr(1, step.size() - 2);
    if (hex.size() % 2 != 0)
        return false;
    return std::all_of(hex.begin(), hex.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool IndexStep(const std::string& step)
{
    // The size test refuses "[]", and the digit test refuses a negative index such as "[-1]".
    return step.size() > 2 && step.front() == '[' && step.back() == ']'
           && std::all_of(step.begin() + 1, step.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
}
}

bool ParseTreeReply(std::string_view reply, std::vector<CTreeRecord>& records)
{
    records.clear();
    // Each record ends with the separator, so a reply without one at its end is cut short or no
    // tree reply at all.
    if (reply.empty() || reply.back() != kRecord)
        return false;
    reply.remove_suffix(1);
    for (std::string_view text : SplitViewsAtByte(reply, kRecord)) {
        const std::vector<std::string_view> f = SplitViewsAtByte(text, kField);
        CTreeRecord rec;
        // One malformed record fails the whole reply. The records before it are already in the
        // vector, so a caller must not use them after false.
        if (f.size() != 6 || !ParseCount(f[3], rec.nChildren))
            return false;
        rec.strName = f[0];
        rec.strKind = f[1];
        rec.strValue = f[2];
        rec.strFlags = f[4];
        rec.strStep = f[5];
        records.push_back(std::move(rec));
    }
    return true;
}

std::string TreeCommand(bool bStringify, long long nStart, int nCount, const std::string& strExpr,
                        const std::vector<std::string>& steps)
{
    std::string s = bStringify ? kTreeStringified : kTreeCommand;
    // The expression may hold spaces, so it comes after the two numbers. Start 0, count 50, "$d"
    // and the step "[2]" give "tree 0 50 $d", a NUL, then "[2]".
    s += std::to_string(nStart) + ' ' + std::to_string(nCount) + ' ' + strExpr;
    for (const std::string& step : steps) {
        // Appended as a char: the string literal "\0" would count as empty and add no separator.
        s += '\0';
        s += step;
    }
    return s;
}

std::string AssignTarget(const std::string& strExpr, const std::vector<std::string>& steps)
{
    // "(returned N)" is a label made by ReturnedExpr, not a Perl expression, so there is nothing
    // to assign to; an empty result says so.
    if (strExpr.rfind(kReturnedPrefix, 0) == 0)
        return std::string();
    const char sigil = FirstSigil(strExpr);
    std::string path;
    if (sigil == '@' || sigil == '%') {
        if (steps.empty() || !IsNamedVariable(strExpr))
            return std::string();
        // A reference to the variable lets every step use the arrow form: "@x" with the step "[2]"
        // becomes "(\@x)->[2]".
        path = "(\\" + strExpr + ")";
    } else if (steps.empty() || IsNamedVariable(strExpr)) {
        path = strExpr;
    } else {
        // Parentheses make the steps apply to the whole expression: "$a || $b" with "[0]" becomes
        // "($a || $b)->[0]".
        path = "(" + strExpr + ")";
    }
    std::string hex;
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string& step = steps[i];
        if (IndexStep(step)) {
            path += "->" + step;
        } else if (HexKey(step, hex)) {
            // The key stays in hex and Perl unpacks it, so quotes, sigils or control bytes in a
            // key need no escaping.
            path += "->{pack(\"H*\",\"" + hex + "\")}";
        } else if (step == "$") {
            path += "->$*";
        } else if (step.size() > 1 && step[0] == '*' && i + 1 < steps.size()) {
            // A glob slot is a reference: what lies below it can be assigned to.
            path = "*{" + path + "}{" + step.substr(1) + "}";
        } else {
            return std::string();
        }
    }
    return path;
}

std::string FlagsText(const CTreeRecord& rec)
{
    std::vector<std::string> words;
    std::string strSub, strAt;
    for (std::string_view w : SplitViewsAtByte(rec.strFlags, ' ')) {
        if (w.empty())
            continue;
        const size_t eq = w.find('=');
        // A word without "=" gives npos here, and substr then takes the whole word as the key.
        const std::string key(w.substr(0, eq));
        const std::string value = eq == std::string_view::npos ? std::string() : std::string(w.substr(eq + 1));
        if (key == "class")
            words.insert(words.begin(), value);
        else if (key == "tied")
            words.push_back(Format1(IDS_FLAG_TIED, value));
        else if (key == "readonly")
            words.push_back(LoadString(IDS_FLAG_READONLY));
        else if (key == "utf8")
            words.push_back(LoadString(IDS_FLAG_UTF8));
        else if (key == "each")
            words.push_back(LoadString(IDS_FLAG_EACH));
        else if (key == "fileno")
            words.push_back(Format1(IDS_FLAG_FILENO, value));
        else if (key == "layers")
            words.push_back(Format1(IDS_FLAG_LAYERS, value));
        else if (key == "sub")
            strSub = value;
        else if (key == "at")
            strAt = value;
        else
            words.emplace_back(w);   // overloaded, weak, open, closed, eof, and words to come
    }
    // "sub" and "at" are joined only after the loop because they may come in either order. The
    // result goes in front, even before a class name.
    if (!strSub.empty() || !strAt.empty())
        words.insert(words.begin(), strAt.empty() ? strSub
                                    : FormatString2(IDS_FLAG_SUB_AT, QString::fromStdString(strSub),
                                                    QString::fromStdString(strAt)).toStdString());
    if (rec.strKind == "dual")
        words.push_back(LoadString(IDS_FLAG_DUALVAR));
    std::string s;
    for (const std::string& w : words)
        s += (s.empty() ? "" : ", ") + w;
    return s;
}

std::string ShownValue(const CTreeRecord& rec)
{
    if (rec.strKind == "str" || rec.strKind == "dual")
        return '"' + rec.strValue + '"';
    if (rec.strKind == "cycle")
        return Format1(IDS_CYCLE_LINK, rec.strValue);
    return rec.strValue;
}

std::string EscapeInvalidUtf8(std::string_view s)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence; 0 marks a byte that cannot start one,
        // such as a stray continuation byte.
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // The length test comes first, so the reads of s[i + k] and s[i + 1] below stay inside the
        // view.
        bool bValid = n != 0 && i + n <= s.size();
        for (size_t k = 1; bValid && k < n; ++k)
            bValid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (bValid && n > 1) {
            // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
            const auto b1 = static_cast<unsigned char>(s[i + 1]);
            bValid = !(b == 0xC0 || b == 0xC1 || (b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 >= 0xA0)
                       || (b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 >= 0x90) || b > 0xF4);
        }
        if (bValid) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            // Only the one bad byte is escaped, and the next is judged afresh: the bytes c3 28
            // come out as "\x{c3}(".
            out += std::string("\\x{") + hex[b >> 4] + hex[b & 0xf] + "}";
            ++i;
        }
    }
    return out;
}

std::vector<CReturnedValue> ParseReturned(std::string_view field)
{
    std::vector<CReturnedValue> out;
    // Here the last separator is optional, and a record without exactly three fields is skipped
    // instead of failing the rest, unlike in ParseTreeReply.
    if (!field.empty() && field.back() == kRecord)
        field.remove_suffix(1);
    if (field.empty())
        return out;
    for (std::string_view text : SplitViewsAtByte(field, kRecord)) {
        const std::vector<std::string_view> f = SplitViewsAtByte(text, kField);
        if (f.size() == 3)
            out.push_back({std::string(f[0]), std::string(f[1]), std::string(f[2])});
    }
    return out;
}

std::string ReturnedExpr(size_t n)
{
    return kReturnedPrefix + std::to_string(n) + ")";
}

// --- CValueTree -------------------------------------------------------------------------------

// One operation on the tree that may ask the debugger: the roots given meanwhile wait for its end.
class COperation {
public:
    // The count allows nesting: ExpandAll holds one operation while each Expand inside it opens
    // another, and only the end of the outermost lets new roots in.
    explicit COperation(CValueTree& tree) : m_tree(tree) { ++m_tree.m_nOperations; }
    ~COperation()
    {
        if (--m_tree.m_nOperations == 0 && m_tree.m_bRootsPending) {
            m_tree.m_bRootsPending = false;
            // This may free nodes, so a CNode reference held by a caller need not be valid once
            // the outermost operation has returned.
            m_tree.ApplyRoots(m_tree.m_pendingExprs, m_tree.m_pendingValues);
        }
    }
    COperation(const COperation&) = delete;
    COperation& operator=(const COperation&) = delete;

private:
    CValueTree& m_tree;
};

void CValueTree::SetRoots(const std::vector<std::string>& exprs, const std::vector<std::string>& values)
{
    if (m_nOperations > 0) {
        // Only the latest roots are kept; a second call during the same operation replaces the
        // first.
        m_bRootsPending = true;
        m_pendingExprs = exprs;
        m_pendingValues = values;
        return;
    }
    ApplyRoots(exprs, values);
}

void CValueTree::ApplyRoots(const std::vector<std::string>& exprs, const std::vector<std::string>& values)
{
    std::vector<std::unique_ptr<CNode>> roots;
    for (size_t i = 0; i < exprs.size(); ++i) {
        std::unique_ptr<CNode> node;
        const auto old = std::find(m_exprs.begin(), m_exprs.end(), exprs[i]);
        // A root with the same expression keeps its node and loaded children. If the expression is
        // listed twice, the first takes the node and leaves a null pointer, so the second gets a
        // new one.
        if (old != m_exprs.end() && m_roots[size_t(old - m_exprs.begin())])
            node = std::move(m_roots[size_t(old - m_exprs.begin())]);
        else
            node = std::make_unique<CNode>();
        node->nRoot = i;
        node->strPath = exprs[i];
        node->rec.strValue = i < values.size() ? values[i] : std::string();
        roots.push_back(std::move(node));
    }
    m_roots = std::move(roots);
    // Has to precede the loop below, since Key reads the root's expression from m_exprs through
    // its new nRoot.
    m_exprs = exprs;
    for (auto& root : m_roots)
        root->bOpen = root->bOpen && m_open.count(Key(*root));
    Rebuild();
}

std::string CValueTree::Key(const CNode& node) const
{
    std::string key = node.nRoot < m_exprs.size() ? m_exprs[node.nRoot] : std::string();
    for (const std::string& step : node.steps) {
        // The NUL keeps the expression "$x" with the step "[1]" apart from the expression "$x[1]".
        // The root's index is left out, so the open state survives a reordering of the list.
        key += '\0';
        key += step;
    }
    return key;
}

// Whether a value text starting with a backslash is a plain string whose first character was
// escaped (\n, \t, \r, \x{hh}: section 13) rather than the dump of a scalar reference, which
// goes on with a quote, a digit, undef, a glob, a bracket, another backslash or Class=.
static bool IsEscapeAtStart(const std::string& v)
{
    if (v.size() < 2)
        return false;
    if (v[1] == 'x')
        return v.size() > 2 && v[2] == '{';
    if (v[1] != 'n' && v[1] != 't' && v[1] != 'r')
        return false;
    // A name running up to "=" is a class: "\name={..}" is a reference to an object, while "\nabc"
    // is a string starting with a newline.
    size_t i = 1;
    while (i < v.size() && (std::isalnum(static_cast<unsigned char>(v[i])) || v[i] == '_' || v[i] == ':'))
        ++i;
    return i >= v.size() || v[i] != '=';
}

bool CValueTree::HasChildren(const CNode& node)
{
    // A child's record came with its parent's reply; a root's with its own.
    if (node.bLoaded || node.pParent)
        return node.rec.nChildren > 0;
    // Before it is loaded, a root has only its value text (section 13): references are dumped
    // as [..], {..}, \.., Class=.. (or ARRAY(0x..) past the depth limit).
    const std::string& v = node.rec.strValue;
    if (v.empty() || v == "[]" || v == "{}")
        return false;
    if (v[0] == '\\')
        return !IsEscapeAtStart(v);
    if (v[0] == '[' || v[0] == '{')
        return true;
    // "Foo::Bar={..}" passes as an object. This is a guess from the text; once the root is loaded,
    // the debugger's count of children decides instead.
    const size_t eq = v.find('=');
    if (eq != std::string::npos && eq > 0
        && std::all_of(v.begin(), v.begin() + long(eq), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }))
        return true;
    return v.rfind("ARRAY(0x", 0) == 0 || v.rfind("HASH(0x", 0) == 0 || v.rfind("REF(0x", 0) == 0
           || v.rfind("SCALAR(0x", 0) == 0 || v.rfind("GLOB(0x", 0) == 0;
}

bool CValueTree::LoadPage(CNode& node, bool bFirst)
{
    if (!m_fetch || node.nRoot >= m_exprs.size())
        return false;
    // The next page starts at the number of children already held: with 100 loaded, at index 100.
    const long long nStart = bFirst ? 0 : (long long)node.children.size();
    std::string reply;
    std::vector<CTreeRecord> records;
    // The first record describes the node itself and the rest its children, so a reply without
    // records is a failure. Nothing in the node has changed up to here, and a failed fetch keeps
    // the old children.
    if (!m_fetch(TreeCommand(false, nStart, kPage, m_exprs[node.nRoot], node.steps), reply)
        || !ParseTreeReply(reply, records) || records.empty())
        return false;
    const std::string strValue = node.rec.strValue;
    const std::string strName = node.rec.strName;
    const std::string strStep = node.rec.strStep;
    node.rec = records[0];
    // The name and step are the parent's to give; a root keeps the list's value text.
    node.rec.strName = strName;
    node.rec.strStep = strStep;
    if (!node.pParent)
        node.rec.strValue = strValue;
    node.bLoaded = true;
    if (bFirst)
        node.children.clear();
    for (size_t i = 1; i < records.size(); ++i) {
        auto child = std::make_unique<CNode>();
        child->rec = records[i];
        child->nRoot = node.nRoot;
        child->steps = node.steps;
        child->steps.push_back(records[i].strStep);
        const std::string& name = records[i].strName;
        // The debugger's paths: "$d->{list}[2]", "(\@a)" has "[2]" right after it.
        const bool bArrow = !node.pParent && FirstSigil(m_exprs[node.nRoot]) == '$' && !name.empty()
                            && (name[0] == '[' || name[0] == '{');
        child->strPath = node.strPath + (bArrow ? "->" : "") + name;
        child->nDepth = node.nDepth + 1;
        child->pParent = &node;
        node.children.push_back(std::move(child));
    }
    // Done for every page, because clearing the children leaves rows pointing at freed nodes, and
    // the next fetch must not begin with those.
    Rebuild();
    return true;
}

bool CValueTree::Load(CNode& node, long long nWanted)
{
    if (!LoadPage(node, true))
        return false;
    // The child count is read again on each pass, since every page replaces the node's record and
    // the value may have shrunk.
    while ((long long)node.children.size() < std::min(nWanted, node.rec.nChildren)) {
        const size_t nBefore = node.children.size();
        if (!LoadPage(node, false))
            return false;
        // A page that brings no children would otherwise repeat the same request for ever.
        if (node.children.size() == nBefore)
            break;
    }
    for (auto& child : node.children) {
        // The new children are other objects than those before, so their open state comes from
        // m_open by key, and each open one loads its own remembered number.
        auto open = m_open.find(Key(*child));
        child->bOpen = open != m_open.end() && child->rec.nChildren > 0;
        if (child->bOpen && !Load(*child, open->second))
            return false;
    }
    return true;
}

bool CValueTree::Refresh()
{
    // Keeps SetRoots from replacing m_roots while the loop below walks it and a fetch is under
    // way.
    COperation op(*this);
    bool bOk = true;
    for (auto& root : m_roots) {
        auto open = m_open.find(Key(*root));
        if (open == m_open.end())
            continue;
        if (!Load(*root, open->second)) {
            bOk = false;
            break;
        }
        root->bOpen = HasChildren(*root);
    }
    Rebuild();
    return bOk;
}

bool CValueTree::Expand(CNode& node)
{
    COperation op(*this);
    // A collapsed node keeps its children, so opening it again normally needs no fetch.
    if (!node.bLoaded || node.children.empty()) {
        auto open = m_open.find(Key(node));
        if (!Load(node, open == m_open.end() ? kPage : open->second))
            return false;
    }
    node.bOpen = HasChildren(node);
    // At least a full page is remembered, so a list of 3 that later grows to 10 is shown whole
    // after a refresh if the page holds that many.
    if (node.bOpen)
        m_open[Key(node)] = std::max<long long>(kPage, (long long)node.children.size());
    Rebuild();
    // The result is read before op is destroyed, which matters because its destructor may apply
    // waiting roots and free this node.
    return node.bOpen;
}

void CValueTree::Collapse(CNode& node)
{
    node.bOpen = false;
    // Only this node's entry goes; open nodes below it keep theirs and are open again when it is
    // expanded.
    m_open.erase(Key(node));
    Rebuild();
}

void CValueTree::ExpandAll(CNode& node, int nBudget)
{
    COperation op(*this);
    std::vector<CNode*> todo {&node};
    while (!todo.empty() && nBudget > 0) {
        CNode* p = todo.back();
        todo.pop_back();
        if (!p->bOpen) {
            // The budget counts attempts to open a node, failed ones included; nodes already open
            // cost nothing.
            --nBudget;
            if (!Expand(*p))
                continue;
        }
        // Pushed in reverse so that the first child is popped first and the budget is spent from
        // the top down. Cycle links are left out, as following them would lead round the same data
        // again.
        for (auto it = p->children.rbegin(); it != p->children.rend(); ++it)
            if (HasChildren(**it) && (*it)->rec.strKind != "cycle")
                todo.push_back(it->get());
    }
    Rebuild();
}

bool CValueTree::More(CNode& node)
{
    COperation op(*this);
    if (!LoadPage(node, false))
        return false;
    // The new total is stored so that Refresh fetches as many children again, not just the first
    // page.
    m_open[Key(node)] = (long long)node.children.size();
    Rebuild();
    return true;
}

bool CValueTree::Stringify(CNode& node)
{
    COperation op(*this);
    if (!m_fetch || node.nRoot >= m_exprs.size())
        return false;
    std::string reply;
    std::vector<CTreeRecord> records;
    // A start and count of 0 ask for no children, since only the first record is used.
    if (!m_fetch(TreeCommand(true, 0, 0, m_exprs[node.nRoot], node.steps), reply)
        || !ParseTreeReply(reply, records) || records.empty())
        return false;
    // Only the value: the node keeps its place, children and flags as they were shown.
    node.rec.strValue = records[0].strValue;
    // The kind is taken over for a tied value only, so that ShownValue can put quotes round it if
    // it proves to be a string.
    if (node.rec.strKind == "tied")
        node.rec.strKind = records[0].strKind;
    Rebuild();
    return true;
}

void CValueTree::AddRows(CNode& node)
{
    m_rows.push_back({&node, false});
    if (!node.bOpen)
        return;
    for (auto& child : node.children)
        AddRows(*child);
    // The extra row stands for children not yet fetched, for example when 100 of 250 are held; it
    // carries the parent, the node to pass to More.
    if ((long long)node.children.size() < node.rec.nChildren)
        m_rows.push_back({&node, true});
}

void CValueTree::Rebuild()
{
    // Rows hold plain pointers into the nodes, so they have to be rebuilt after any change to the
    // roots, children or open flags. Row numbers found earlier may no longer fit.
    m_rows.clear();
    for (auto& root : m_roots)
        AddRows(*root);
}

int CValueTree::FindRowByPath(const std::string& strPath) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].bMore && m_rows[i].pNode->strPath == strPath)
            return int(i);
    return -1;
}

int CValueTree::FindRow(const CNode* pNode) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].bMore && m_rows[i].pNode == pNode)
            return int(i);
    return -1;
}
