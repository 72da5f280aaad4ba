// The regular-expression engine: two-pass compiler into byte code and the backtracking matcher.
// The byte code format is fixed byte for byte (see RegExpEngine.h); the working state of a compile
// or a match lives in a local struct, so nothing here keeps state between calls.
#include "text/RegExpEngine.h"
#include <cstddef>
#include <cstdlib>
#include <cstring>

void RegError(const char* /*condition*/)
{
}

namespace {

// The pattern characters that end a literal run.
const char* const kSpecial = "^$.[()|?+*\\";

bool IsRepeat(unsigned char c)
{
    return c == '*' || c == '+' || c == '?';
}

unsigned NextOffset(const unsigned char* node)
{
    return (unsigned(node[1]) << 8) | node[2];
}

// Both passes of the compiler. In the sizing pass emission goes to the dummy byte: every node
// adds 3 and every operand byte 1 to m_nSize, and linking does nothing.
class Compiler {
public:
    explicit Compiler(const unsigned char* pattern) : m_pPattern(pattern) {}

    // Resets the parser; target null starts the sizing pass, else emission into target.
    void Start(unsigned char* target)
    {
        m_pParse = m_pPattern;
        m_nNextGroup = 1;
        m_nSize = 0;
        m_pCode = target ? target : &m_dummy;
        Emit(RX_MAGIC);
    }

    size_t Size() const { return m_nSize; }
    int NextGroup() const { return m_nNextGroup; }

    // The whole pattern (group false) or one group after its "(" (group true).
    unsigned char* ParseAlternation(bool group, int* flagsOut);

private:
    unsigned char* ParseBranch(int* flagsOut);
    unsigned char* ParsePiece(int* flagsOut);
    unsigned char* ParseAtom(int* flagsOut);
    bool ParseSet();

    bool Sizing() const { return m_pCode == &m_dummy; }

    unsigned char* EmitNode(unsigned char op)
    {
        unsigned char* node = m_pCode;
        if (Sizing()) {
            m_nSize += 3;
            return node;
        }
        *m_pCode++ = op;
        *m_pCode++ = 0;
        *m_pCode++ = 0;
        return node;
    }

    void Emit(unsigned char b)
    {
        if (Sizing())
            ++m_nSize;
        else
            *m_pCode++ = b;
    }

    // Inserts a node in front of the operand at opnd, shifting the operand's bytes up by 3.
    void InsertNode(unsigned char op, unsigned char* opnd)
    {
        if (Sizing()) {
            m_nSize += 3;
            return;
        }
        std::memmove(opnd + 3, opnd, size_t(m_pCode - opnd));
        m_pCode += 3;
        opnd[0] = op;
        opnd[1] = 0;
        opnd[2] = 0;
    }

    unsigned char* NextNode(unsigned char* node) const
    {
        if (node == &m_dummy)
            return nullptr;
        unsigned offset = NextOffset(node);
        if (offset == 0)
            return nullptr;
        return node[0] == RX_BACK ? node - offset : node + offset;
    }

    // Sets the next link of the last node of chain to target.
    void LinkTail(unsigned char* chain, unsigned char* target)
    {
        if (chain == &m_dummy)
            return;
        unsigned char* scan = chain;
        for (unsigned char* next; (next = NextNode(scan)) != nullptr;)
            scan = next;
        std::ptrdiff_t offset = scan[0] == RX_BACK ? scan - target : target - scan;
        scan[1] = static_cast<unsigned char>((offset >> 8) & 0xFF);
        scan[2] = static_cast<unsigned char>(offset & 0xFF);
    }

    // LinkTail on the operand of a branch node; nothing for any other node.
    void LinkOperandTail(unsigned char* node, unsigned char* target)
    {
        if (node == nullptr || node == &m_dummy || node[0] != RX_BRANCH)
            return;
        LinkTail(node + 3, target);
    }

    const unsigned char* m_pPattern;
    const unsigned char* m_pParse = nullptr;   // cursor in the pattern
    int m_nNextGroup = 1;                      // number of the next "(" met
    size_t m_nSize = 0;                        // bytes counted in the sizing pass
    unsigned char* m_pCode = nullptr;          // emission position, or &m_dummy while sizing
    unsigned char m_dummy = 0;
};

unsigned char* Compiler::ParseAlternation(bool group, int* flagsOut)
{
    *flagsOut = RXF_WIDTH;
    unsigned char* ret = nullptr;
    int groupNo = 0;
    if (group) {
        if (m_nNextGroup >= RX_GROUPS) {
            RegError("too many groups");
            return nullptr;
        }
        groupNo = m_nNextGroup++;
        ret = EmitNode(static_cast<unsigned char>(RX_OPEN + groupNo));
    }

    int flags = 0;
    unsigned char* br = ParseBranch(&flags);
    if (br == nullptr)
        return nullptr;
    if (ret != nullptr)
        LinkTail(ret, br);
    else
        ret = br;
    if (!(flags & RXF_WIDTH))
        *flagsOut &= ~RXF_WIDTH;
    *flagsOut |= flags & RXF_LEADING_REPEAT;
    while (*m_pParse == '|') {
        ++m_pParse;
        br = ParseBranch(&flags);
        if (br == nullptr)
            return nullptr;
        LinkTail(ret, br);
        if (!(flags & RXF_WIDTH))
            *flagsOut &= ~RXF_WIDTH;
        *flagsOut |= flags & RXF_LEADING_REPEAT;
    }

    unsigned char* ender =
        EmitNode(static_cast<unsigned char>(group ? RX_CLOSE + groupNo : int(RX_END)));
    LinkTail(ret, ender);
    for (unsigned char* node = ret; node != nullptr; node = NextNode(node))
        LinkOperandTail(node, ender);

    if (group) {
        if (*m_pParse != ')') {
            RegError("unmatched (");
            return nullptr;
        }
        ++m_pParse;
    } else if (*m_pParse != '\0') {
        RegError(*m_pParse == ')' ? "unmatched )" : "junk at end");
        return nullptr;
    }
    return ret;
}

unsigned char* Compiler::ParseBranch(int* flagsOut)
{
    *flagsOut = 0;
    unsigned char* ret = EmitNode(RX_BRANCH);
    unsigned char* chain = nullptr;
    while (*m_pParse != '\0' && *m_pParse != '|' && *m_pParse != ')') {
        int flags = 0;
        unsigned char* latest = ParsePiece(&flags);
        if (latest == nullptr)
            return nullptr;
        *flagsOut |= flags & RXF_WIDTH;
        if (chain == nullptr)
            *flagsOut |= flags & RXF_LEADING_REPEAT;
        else
            LinkTail(chain, latest);
        chain = latest;
    }
    if (chain == nullptr)
        EmitNode(RX_NOTHING);
    return ret;
}

unsigned char* Compiler::ParsePiece(int* flagsOut)
{
    int flags = 0;
    unsigned char* ret = ParseAtom(&flags);
    if (ret == nullptr)
        return nullptr;
    unsigned char op = *m_pParse;
    if (!IsRepeat(op)) {
        *flagsOut = flags;
        return ret;
    }
    if (!(flags & RXF_WIDTH) && op != '?') {
        RegError("* or + operand could be empty");
        return nullptr;
    }
    *flagsOut = op != '+' ? RXF_LEADING_REPEAT : RXF_WIDTH;

    if (op == '*' && (flags & RXF_SIMPLE)) {
        InsertNode(RX_STAR, ret);
    } else if (op == '*') {
        // x* as (x&|), where & loops back to the branch.
        InsertNode(RX_BRANCH, ret);
        LinkOperandTail(ret, EmitNode(RX_BACK));
        LinkOperandTail(ret, ret);
        LinkTail(ret, EmitNode(RX_BRANCH));
        LinkTail(ret, EmitNode(RX_NOTHING));
    } else if (op == '+' && (flags & RXF_SIMPLE)) {
        InsertNode(RX_PLUS, ret);
    } else if (op == '+') {
        // x+ as x(&|), where & loops back to x.
        unsigned char* next = EmitNode(RX_BRANCH);
        LinkTail(ret, next);
        LinkTail(EmitNode(RX_BACK), ret);
        LinkTail(next, EmitNode(RX_BRANCH));
        LinkTail(ret, EmitNode(RX_NOTHING));
    } else {
        // x? as (x|).
        InsertNode(RX_BRANCH, ret);
        LinkTail(ret, EmitNode(RX_BRANCH));
        unsigned char* next = EmitNode(RX_NOTHING);
        LinkTail(ret, next);
        LinkOperandTail(ret, next);
    }
    ++m_pParse;
    if (IsRepeat(*m_pParse)) {
        RegError("nested repetition");
        return nullptr;
    }
    return ret;
}

// The members of a set after "[" and an optional "^", up to and including the closing "]".
bool Compiler::ParseSet()
{
    if (*m_pParse == ']' || *m_pParse == '-')
        Emit(*m_pParse++);
    while (*m_pParse != '\0' && *m_pParse != ']') {
        if (*m_pParse == '\\') {
            ++m_pParse;
            if (*m_pParse == '\0') {
                Emit('\\');   // the set is unterminated: reported below
                break;
            }
            Emit(*m_pParse++);
        } else if (*m_pParse == '-') {
            const unsigned char* dash = m_pParse++;
            if (*m_pParse == ']' || *m_pParse == '\0') {
                Emit('-');
                continue;
            }
            if (*m_pParse == '\\') {
                ++m_pParse;
                if (*m_pParse == '\0') {
                    RegError("set range without end");
                    return false;
                }
            }
            unsigned from = dash[-1];
            unsigned to = *m_pParse++;
            if (from > to) {
                RegError("invalid set range");
                return false;
            }
            for (unsigned c = from + 1; c <= to; ++c)
                Emit(static_cast<unsigned char>(c));
        } else {
            Emit(*m_pParse++);
        }
    }
    Emit('\0');
    if (*m_pParse != ']') {
        RegError("unmatched [");
        return false;
    }
    ++m_pParse;
    return true;
}

unsigned char* Compiler::ParseAtom(int* flagsOut)
{
    *flagsOut = 0;
    unsigned char* ret = nullptr;
    switch (*m_pParse++) {
    case '^':
        ret = EmitNode(RX_BOL);
        break;
    case '$':
        ret = EmitNode(RX_EOL);
        break;
    case '.':
        ret = EmitNode(RX_ANY);
        *flagsOut |= RXF_WIDTH | RXF_SIMPLE;
        break;
    case '[':
        if (*m_pParse == '^') {
            ret = EmitNode(RX_ANYBUT);
            ++m_pParse;
        } else {
            ret = EmitNode(RX_ANYOF);
        }
        if (!ParseSet())
            return nullptr;
        *flagsOut |= RXF_WIDTH | RXF_SIMPLE;
        break;
    case '(': {
        int flags = 0;
        ret = ParseAlternation(true, &flags);
        if (ret == nullptr)
            return nullptr;
        *flagsOut |= flags & (RXF_WIDTH | RXF_LEADING_REPEAT);
        break;
    }
    case '\0':
    case '|':
    case ')':
        RegError("internal: atom at end of alternative");
        return nullptr;
    case '?':
    case '+':
    case '*':
        RegError("repetition follows nothing");
        return nullptr;
    case '\\':
        if (*m_pParse == '\0') {
            RegError("trailing backslash");
            return nullptr;
        }
        ret = EmitNode(RX_EXACTLY);
        Emit(*m_pParse++);
        Emit('\0');
        *flagsOut |= RXF_WIDTH | RXF_SIMPLE;
        break;
    default: {
        --m_pParse;
        size_t len = std::strcspn(reinterpret_cast<const char*>(m_pParse), kSpecial);
        if (len == 0) {
            RegError("internal: empty literal");
            return nullptr;
        }
        if (len > 1 && IsRepeat(m_pParse[len]))
            --len;   // the repetition applies to the last character only
        *flagsOut |= RXF_WIDTH;
        if (len == 1)
            *flagsOut |= RXF_SIMPLE;
        ret = EmitNode(RX_EXACTLY);
        while (len-- > 0)
            Emit(*m_pParse++);
        Emit('\0');
        break;
    }
    }
    return ret;
}

// The matcher's working state for one RegExecute call.
struct Matcher {
    RegProgram* prog;
    const unsigned char* input;       // the cursor
    const unsigned char* lineStart;   // where ^ matches; null when the subject is not at a line start
    int depth = 0;                    // nested MatchNodes calls on the current path
    bool aborted = false;             // the depth bound was hit: the whole call reports no match
};

bool InSet(const unsigned char* set, unsigned char c)
{
    for (; *set; ++set) {
        if (*set == c)
            return true;
    }
    return false;
}

// Consumes as many characters as the single-character node allows; returns how many.
size_t CountRepeat(Matcher& m, const unsigned char* node)
{
    const unsigned char* scan = m.input;
    const unsigned char* opnd = RegOperand(node);
    switch (node[0]) {
    case RX_ANY:
        scan += std::strlen(reinterpret_cast<const char*>(scan));
        break;
    case RX_EXACTLY:
        while (*scan == *opnd)
            ++scan;
        break;
    case RX_ANYOF:
        while (*scan != '\0' && InSet(opnd, *scan))
            ++scan;
        break;
    case RX_ANYBUT:
        while (*scan != '\0' && !InSet(opnd, *scan))
            ++scan;
        break;
    default:
        RegError("repeat over an unsuitable node");
        break;
    }
    size_t count = size_t(scan - m.input);
    m.input = scan;
    return count;
}

// Counts one level of MatchNodes recursion for the lifetime of the call.
struct DepthGuard {
    explicit DepthGuard(Matcher& m) : m_m(m) { ++m_m.depth; }
    ~DepthGuard() { --m_m.depth; }
    Matcher& m_m;
};

bool MatchNodes(Matcher& m, const unsigned char* scan)
{
    DepthGuard guard(m);
    if (m.depth > RX_MAX_DEPTH) {
        m.aborted = true;
        return false;
    }
    while (scan != nullptr) {
        const unsigned char* next = RegNext(scan);
        const unsigned char op = scan[0];
        switch (op) {
        case RX_BOL:
            if (m.input != m.lineStart)
                return false;
            break;
        case RX_EOL:
            if (*m.input != '\0')
                return false;
            break;
        case RX_ANY:
            if (*m.input == '\0')
                return false;
            ++m.input;
            break;
        case RX_EXACTLY: {
            const unsigned char* opnd = RegOperand(scan);
            if (*opnd != *m.input)
                return false;
            const unsigned char* in = m.input + 1;
            for (++opnd; *opnd != '\0'; ++opnd, ++in) {
                if (*opnd != *in)
                    return false;
            }
            m.input = in;
            break;
        }
        case RX_ANYOF:
            if (*m.input == '\0' || !InSet(RegOperand(scan), *m.input))
                return false;
            ++m.input;
            break;
        case RX_ANYBUT:
            if (*m.input == '\0' || InSet(RegOperand(scan), *m.input))
                return false;
            ++m.input;
            break;
        case RX_NOTHING:
        case RX_BACK:
            break;
        case RX_BRANCH:
            if (next == nullptr || next[0] != RX_BRANCH) {
                next = RegOperand(scan);   // a single alternative: no choice to remember
            } else {
                do {
                    const unsigned char* save = m.input;
                    if (MatchNodes(m, RegOperand(scan)))
                        return true;
                    if (m.aborted)
                        return false;
                    m.input = save;
                    scan = RegNext(scan);
                } while (scan != nullptr && scan[0] == RX_BRANCH);
                return false;
            }
            break;
        case RX_STAR:
        case RX_PLUS: {
            // The next literal's first character tells which back-off positions can work.
            const unsigned char lookAhead =
                next != nullptr && next[0] == RX_EXACTLY ? *RegOperand(next) : '\0';
            const size_t min = op == RX_STAR ? 0 : 1;
            const unsigned char* start = m.input;
            size_t n = CountRepeat(m, RegOperand(scan));
            for (;;) {
                if (n < min)
                    return false;
                if (lookAhead == '\0' || *m.input == lookAhead) {
                    if (MatchNodes(m, next))
                        return true;
                    if (m.aborted)
                        return false;
                }
                if (n == 0)
                    return false;
                --n;
                m.input = start + n;
            }
        }
        case RX_END:
            return true;
        default:
            if (op > RX_OPEN && op < 128) {
                const int no = op - RX_OPEN;
                const unsigned char* save = m.input;
                if (!MatchNodes(m, next))
                    return false;
                // A deeper level (a later iteration of a loop) may already have set it.
                if (m.prog->groupStart[no] == nullptr)
                    m.prog->groupStart[no] = reinterpret_cast<const char*>(save);
                return true;
            }
            if (op > RX_CLOSE) {
                const int no = op - RX_CLOSE;
                const unsigned char* save = m.input;
                if (!MatchNodes(m, next))
                    return false;
                if (m.prog->groupEnd[no] == nullptr)
                    m.prog->groupEnd[no] = reinterpret_cast<const char*>(save);
                return true;
            }
            RegError("bad opcode");
            return false;
        }
        scan = next;
    }
    RegError("chain without end");
    return false;
}

// One attempt at position; on success group 0 spans the match.
bool TryAt(Matcher& m, const unsigned char* position)
{
    m.input = position;
    if (!MatchNodes(m, m.prog->code + 1))
        return false;
    m.prog->groupStart[0] = reinterpret_cast<const char*>(position);
    m.prog->groupEnd[0] = reinterpret_cast<const char*>(m.input);
    return true;
}

}  // namespace

RegProgram* RegCompile(const char* pattern)
{
    if (pattern == nullptr) {
        RegError("null pattern");
        return nullptr;
    }
    Compiler compiler(reinterpret_cast<const unsigned char*>(pattern));
    int flags = 0;
    compiler.Start(nullptr);
    if (compiler.ParseAlternation(false, &flags) == nullptr)
        return nullptr;
    const size_t size = compiler.Size();   // of the code, magic byte included
    if (size >= size_t(RX_MAX_CODE)) {
        RegError("pattern too big");
        return nullptr;
    }
    auto* prog = static_cast<RegProgram*>(std::malloc(sizeof(RegProgram) + size));
    if (prog == nullptr) {
        RegError("out of memory");
        return nullptr;
    }
    compiler.Start(prog->code);
    if (compiler.ParseAlternation(false, &flags) == nullptr) {
        std::free(prog);
        return nullptr;
    }

    // All registers start null. Those of groups the pattern lacks are never written afterwards,
    // which lets RegExecute clear only the first groupCount of them.
    for (int i = 0; i < RX_GROUPS; ++i) {
        prog->groupStart[i] = nullptr;
        prog->groupEnd[i] = nullptr;
    }
    prog->groupCount = compiler.NextGroup();
    prog->firstChar = 0;
    prog->anchored = 0;
    prog->mustText = nullptr;
    prog->mustLength = 0;

    const unsigned char* top = prog->code + 1;
    if (RegNext(top)[0] == RX_END) {   // one top-level alternative
        const unsigned char* first = RegOperand(top);
        if (first[0] == RX_EXACTLY)
            prog->firstChar = *RegOperand(first);
        else if (first[0] == RX_BOL)
            prog->anchored = 1;
        if (flags & RXF_LEADING_REPEAT) {
            // The longest literal every match must contain; ties go to the later one.
            size_t best = 0;
            for (const unsigned char* node = first; node != nullptr; node = RegNext(node)) {
                if (node[0] != RX_EXACTLY)
                    continue;
                size_t len = std::strlen(reinterpret_cast<const char*>(RegOperand(node)));
                if (len >= best) {
                    prog->mustText = RegOperand(node);
                    best = len;
                }
            }
            prog->mustLength = static_cast<int32_t>(best);
        }
    }
    RegBuildPrefilter(prog->code, size, &prog->prefilter);
    return prog;
}

int RegExecute(RegProgram* program, const char* subject, bool notAtLineStart)
{
    return RegExecute(program, subject, subject != nullptr ? std::strlen(subject) : 0,
                      notAtLineStart);
}

int RegExecute(RegProgram* program, const char* subject, size_t length, bool notAtLineStart)
{
    if (program == nullptr || subject == nullptr) {
        RegError("null argument");
        return 0;
    }
    if (program->code[0] != RX_MAGIC) {
        RegError("corrupted program");
        return 0;
    }
    // Failed attempts never write a register (they are set only while a successful match
    // unwinds), so clearing once per call leaves them as a clear before every attempt would.
    program->groupStart[0] = nullptr;
    program->groupEnd[0] = nullptr;
    for (int i = 1; i < program->groupCount; ++i) {
        program->groupStart[i] = nullptr;
        program->groupEnd[i] = nullptr;
    }

    const auto* s = reinterpret_cast<const unsigned char*>(subject);
    Matcher m{program, s, notAtLineStart ? nullptr : s};
    const RegPrefilter& filter = program->prefilter;

    if (!filter.enabled) {
        for (const unsigned char* p = s;; ++p) {
            if (TryAt(m, p))
                return 1;
            if (m.aborted || *p == '\0')
                return 0;
        }
    }

    if (filter.wholeLiteral) {
        // The first occurrence is the match, unless a zero byte ends the subject before it.
        const unsigned char* p = ScanForLiteral(s, s + length, filter.literal);
        if (p == nullptr || std::memchr(s, '\0', size_t(p - s)) != nullptr)
            return 0;
        program->groupStart[0] = reinterpret_cast<const char*>(p);
        program->groupEnd[0] = reinterpret_cast<const char*>(p + filter.literal.length);
        return 1;
    }

    // Only the starts the prefilter names are attempted; each start it passes over would fail.
    // The scan runs to the given length until it names a start, then to the first zero byte.
    RegStartScan scan{&filter, s, s + length, !notAtLineStart, nullptr};
    const unsigned char* p = RegNextStart(scan, s);
    if (p != nullptr) {
        const void* zero = std::memchr(s, '\0', length);
        if (zero != nullptr) {
            scan.end = static_cast<const unsigned char*>(zero);
            scan.required = nullptr;
            p = RegNextStart(scan, s);
        }
    }
    for (; p != nullptr; p = p < scan.end ? RegNextStart(scan, p + 1) : nullptr) {
        if (TryAt(m, p))
            return 1;
        if (m.aborted)
            return 0;
    }
    return 0;
}
