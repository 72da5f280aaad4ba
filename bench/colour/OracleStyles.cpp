// The mapping of the oracle's contexts and formats onto our categories. Its context names say
// which construct a fragment lies in; its formats only tell code from comment and variable, since
// inside a construct every format (String Special Character, Data Type of an interpolated
// variable, Pattern Internal Operator ...) is part of the construct for us. Its delimiters are
// fragments of format Operator in code around a construct: the opening one takes the construct
// that follows it, the closing one (with a pattern's modifiers) the one before it.
#include "OracleStyles.h"
#include <cstring>
#include <regex>

namespace {

enum Kind {
    kCode,        // code: keyword or text by our keyword list, text for variables
    kComment,     // comment, POD, the data after __DATA__
    kConstruct,   // a string, pattern or quote-like operator of the table's category
    kInner,       // inside whichever construct is open (regex classes, interpolated variables)
};

struct ContextStyle {
    const char* prefix;        // the contexts whose names start with it
    Kind kind;
    ColorCategory category;    // for kConstruct
    // Why the oracle's format differs from the category, where it does.
    const char* note;
};

// The one table: the Perl definition's contexts, first match wins; any other context is code.
const ContextStyle s_contexts[] = {
    {"ip_string", kConstruct, ccDoubleQuoted, "also qx(): its opener's text makes it a command"},
    {"string", kConstruct, ccSingleQuoted, "'...' and q()"},
    {"quote_word", kConstruct, ccSingleQuoted, "qw(): the oracle formats the words as Normal Text"},
    {"Backticked", kConstruct, ccCommand, nullptr},
    {"here_document_dumb", kConstruct, ccSingleQuoted, "<<'X' bodies: formatted as Normal Text"},
    {"here_document", kConstruct, ccDoubleQuoted, "<<\"X\" and <<X; <<`X` too: its opener makes it a command"},
    {"subst_", kConstruct, ccSubstitute, "pattern and replacement of s///, and a comment between s{}{} parts"},
    {"find_subst", kConstruct, ccSubstitute, nullptr},
    {"tr", kConstruct, ccTranslate, nullptr},
    {"pattern", kConstruct, ccMatch, "m// and qr//; the oracle's comments inside /x patterns are pattern"},
    {"find_pattern", kConstruct, ccMatch, nullptr},
    {"pat_", kInner, ccText, nullptr},
    {"regex_pattern", kInner, ccText, nullptr},
    {"find_variable_unsafe", kInner, ccText, nullptr},
    {"var_detect_unsafe", kInner, ccText, nullptr},
    {"ipstring_internal", kInner, ccText, nullptr},
    {"pod", kComment, ccComment, nullptr},
    {"Pod", kComment, ccComment, nullptr},
    {"comment", kComment, ccComment, nullptr},
    {"data_handle", kComment, ccComment, "the data after __DATA__ (format Data)"},
};

const ContextStyle* FindStyle(const std::string& context)
{
    for (const ContextStyle& s : s_contexts)
        if (context.compare(0, std::strlen(s.prefix), s.prefix) == 0)
            return &s;
    return nullptr;
}

enum Reason { rDecodedDifferently, rHereDocLineRest, rIndentedHereDoc, rShiftAsHereDoc, rAnglePattern, rUnendedHereDoc };

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

// The byte at which each UTF-16 column starts, decoding as KateTrace counts; one entry past the
// end for the line's length.
std::vector<size_t> ColumnBytes(std::string_view line)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c >= 0xF0 && c < 0xF8) {
            at.push_back(i);
            at.push_back(i);
        } else if (c < 0x80 || c >= 0xC0) {
            at.push_back(i);
        }
    }
    at.push_back(line.size());
    return at;
}

// The category a construct stands for, given the text of the operator that opened it: its
// letters decide where there are any (the oracle reads qx() as a string, tr/// after some
// bytes as a pattern), else the context's category; a here-document opened with <<`X` is a command.
int ConstructCategory(const ContextStyle* pStyle, std::string_view opener)
{
    size_t e = opener.size();
    while (e > 0 && !IsLetter(opener[e - 1]))
        --e;
    size_t b = e;
    while (b > 0 && IsLetter(opener[b - 1]))
        --b;
    const std::string_view name = opener.substr(b, e - b);
    if (name == "qx")
        return ccCommand;
    if (name == "tr" || name == "y")
        return ccTranslate;
    if (name == "s")
        return ccSubstitute;
    if (name == "m" || name == "qr")
        return ccMatch;
    if (name == "q" || name == "qw")
        return ccSingleQuoted;
    if (name == "qq")
        return ccDoubleQuoted;
    if (opener.find('`') != std::string_view::npos && opener.find("<<") != std::string_view::npos)
        return ccCommand;
    return pStyle && pStyle->kind == kConstruct ? pStyle->category : ccMatch;
}

// The length of an empty quote-like operator at the start of text (qw(), q{}, qq||), which the
// oracle gives as one Operator fragment with no construct inside; 0 when there is none.
size_t EmptyQuote(std::string_view text, int& category)
{
    size_t i = 0;
    while (i < text.size() && IsLetter(text[i]))
        ++i;
    const std::string_view name = text.substr(0, i);
    if (name != "q" && name != "qq" && name != "qw" && name != "qx" && name != "qr" && name != "m")
        return 0;
    if (i + 1 >= text.size())
        return 0;
    const char open = text[i];
    const char close = open == '(' ? ')' : open == '{' ? '}' : open == '[' ? ']' : open == '<' ? '>' : open;
    if (IsLetter(open) || open == ' ' || text[i + 1] != close)
        return 0;
    category = ConstructCategory(nullptr, name);
    return i + 2;
}

// The here-document terminator named after "<<~" in text, or empty.
std::string IndentedTerminator(std::string_view text)
{
    const size_t p = text.find("<<~");
    if (p == std::string_view::npos)
        return std::string();
    size_t i = p + 3;
    while (i < text.size() && IsBlankByte(text[i]))
        ++i;
    const char quote = i < text.size() && (text[i] == '"' || text[i] == '\'') ? text[i] : 0;
    if (quote)
        ++i;
    const size_t b = i;
    while (i < text.size() && (IsLetter(text[i]) || text[i] == '_' || (text[i] >= '0' && text[i] <= '9')))
        ++i;
    return std::string(text.substr(b, i - b));
}

// Scans a <...> construct's body from byte `from` (escapes, nested brackets, the second part of
// s<><> and tr<><>); true when its last part closes on this line.
bool ScanAngles(std::string_view line, size_t from, OracleCarry& carry)
{
    for (size_t i = from; i < line.size(); ++i) {
        if (carry.nAngleDepth == 0) {   // the second part is due
            if (line[i] == ' ' || line[i] == '\t')
                continue;
            if (line[i] != '<')
                return true;   // other delimiters: this line ends the stretch without a verdict
            carry.nAngleDepth = 1;
            continue;
        }
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == '<') {
            ++carry.nAngleDepth;
        } else if (line[i] == '>' && --carry.nAngleDepth == 0) {
            if (carry.nAnglePartsLeft == 0)
                return true;
            --carry.nAnglePartsLeft;
        }
    }
    return false;
}

} // namespace

const std::vector<std::string>& OracleNoVerdictReasons()
{
    static const std::vector<std::string> reasons = {
        "the oracle decoded the line to another length (bytes that are not UTF-8)",
        "the oracle takes the rest of a here-document's first line as its body",
        "the oracle does not know <<~ here-documents and colours their bodies as code",
        "the oracle takes a shift (1<<0, 1<<index) for a here-document; run afresh from the next line",
        "the oracle's m<>, qr<>, s<><> and tr<><> wait for a second '<'; run afresh after the '>'",
        "the oracle never ends a here-document whose terminator ends in a non-word character; run afresh after it",
    };
    return reasons;
}

void MapOracleLine(std::string_view line, const KateLine& kate, const KateLine* pNextLine, OracleCarry& carry,
                   const std::vector<bool>& keywordBytes, OracleLine& out)
{
    const size_t len = line.size();
    out.categories.assign(len, -1);
    out.fragments.assign(len, -1);
    out.reasons.assign(len, -1);
    auto noVerdict = [&](size_t from, size_t to, Reason r) {
        for (size_t i = from; i < to; ++i) {
            out.categories[i] = -1;
            out.reasons[i] = r;
        }
    };

    carry.bRestart = false;
    if (carry.bInAngles) {
        noVerdict(0, len, rAnglePattern);
        carry.bRestart = ScanAngles(line, 0, carry);
        carry.bInAngles = !carry.bRestart;
        return;
    }
    if (carry.bSkipping) {
        noVerdict(0, len, static_cast<Reason>(carry.nSkipReason));
        std::string_view t = line;
        while (carry.bSkipIndented && !t.empty() && IsBlankByte(t.front()))
            t.remove_prefix(1);
        if (t == carry.strSkipTerminator) {
            carry.bSkipping = false;
            carry.bRestart = carry.bRestartAfterSkip;
        }
        return;
    }
    const std::vector<size_t> at = ColumnBytes(line);
    if (static_cast<int>(at.size()) - 1 != kate.nColumns) {
        noVerdict(0, len, rDecodedDifferently);
        carry.nOpen = -1;
        return;
    }
    const std::vector<KateFragment>& frags = kate.fragments;
    auto byteOf = [&](int column) { return at[static_cast<size_t>(std::min<int>(column, kate.nColumns))]; };
    auto setCode = [&](size_t from, size_t to, bool bVariable) {
        for (size_t i = from; i < to; ++i)
            out.categories[i] = !bVariable && keywordBytes[i] ? ccKeyword : ccText;
    };
    auto set = [&](size_t from, size_t to, int cat) {
        for (size_t i = from; i < to; ++i)
            out.categories[i] = cat;
    };

    int open = carry.nOpen;
    bool bRestIsOracleBody = false;
    for (size_t k = 0; k < frags.size(); ++k) {
        const KateFragment& f = frags[k];
        const size_t b = byteOf(f.nColumn);
        const size_t e = k + 1 < frags.size() ? byteOf(frags[k + 1].nColumn) : len;
        for (size_t i = b; i < e; ++i)
            out.fragments[i] = static_cast<int>(k);
        if (bRestIsOracleBody) {
            noVerdict(b, e, rHereDocLineRest);
            continue;
        }
        const ContextStyle* pStyle = FindStyle(f.strContext);
        const std::string_view text = line.substr(b, e - b);
        const ContextStyle* pNext = k + 1 < frags.size() ? FindStyle(frags[k + 1].strContext)
                                    : pNextLine && !pNextLine->fragments.empty()
                                        ? FindStyle(pNextLine->fragments.front().strContext)
                                        : nullptr;

        // A here-document's opener: "<<" then the terminator as a Keyword, then its body.
        if (f.strFormat == "Operator" && text.find("<<") != std::string_view::npos && k + 1 < frags.size() &&
            frags[k + 1].strFormat == "Keyword" && (!pStyle || pStyle->kind == kCode)) {
            const size_t kb = byteOf(frags[k + 1].nColumn);
            const size_t ke = k + 2 < frags.size() ? byteOf(frags[k + 2].nColumn) : len;
            const std::string_view name = line.substr(kb, ke - kb);
            int cat = ccDoubleQuoted;
            size_t nameEnd = 0;
            const char quote = !name.empty() && (name[0] == '"' || name[0] == '\'' || name[0] == '`') ? name[0] : 0;
            if (quote) {
                const size_t close = name.find(quote, 1);
                nameEnd = close == std::string_view::npos ? name.size() : close + 1;
                cat = quote == '\'' ? ccSingleQuoted : quote == '`' ? ccCommand : ccDoubleQuoted;
            } else {
                while (nameEnd < name.size() && (IsLetter(name[nameEnd]) || name[nameEnd] == '_' ||
                                                 (name[nameEnd] >= '0' && name[nameEnd] <= '9')))
                    ++nameEnd;
            }
            const size_t opStart = b + text.find("<<");
            // A bare name right after a number or a closing bracket is shifted by, not a terminator.
            ptrdiff_t before = static_cast<ptrdiff_t>(opStart) - 1;
            while (before >= 0 && IsBlankByte(line[size_t(before)]))
                --before;
            const bool bAfterTerm = before >= 0 && !quote &&
                ((line[size_t(before)] >= '0' && line[size_t(before)] <= '9') || line[size_t(before)] == ')' ||
                 line[size_t(before)] == ']');
            if (bAfterTerm || (!name.empty() && name[0] >= '0' && name[0] <= '9')) {
                setCode(b, opStart, false);
                noVerdict(opStart, len, rShiftAsHereDoc);
                carry = OracleCarry();
                carry.bRestart = true;
                return;
            }
            setCode(b, opStart, false);
            if ((quote == '"' || quote == '`') && nameEnd >= 3 && !IsLetter(name[nameEnd - 2]) && !(name[nameEnd - 2] >= '0' && name[nameEnd - 2] <= '9') &&
                name[nameEnd - 2] != '_') {
                // Its end rule for interpolating bodies wants a word boundary after the
                // terminator, which never comes.
                noVerdict(opStart, len, rUnendedHereDoc);
                carry = OracleCarry();
                carry.strSkipTerminator = std::string(name.substr(1, nameEnd - 2));
                carry.bSkipping = true;
                carry.nSkipReason = rUnendedHereDoc;
                carry.bRestartAfterSkip = true;
                return;
            }
            set(opStart, kb + nameEnd, cat);
            setCode(kb + nameEnd, ke, false);
            for (size_t i = kb; i < ke; ++i)
                out.fragments[i] = static_cast<int>(k + 1);
            ++k;
            bRestIsOracleBody = true;
            open = cat;
            continue;
        }

        if (pStyle && pStyle->kind == kConstruct) {
            if (open < 0) {
                const size_t ob = k > 0 ? byteOf(frags[k - 1].nColumn) : b;
                open = ConstructCategory(pStyle, line.substr(ob, b - ob));
            }
            set(b, e, open);
            continue;
        }
        if (pStyle && pStyle->kind == kInner) {
            if (open < 0) {
                const size_t ob = k > 0 ? byteOf(frags[k - 1].nColumn) : b;
                open = ConstructCategory(nullptr, line.substr(ob, b - ob));
            }
            set(b, e, open);
            continue;
        }
        // Comments, their alerts (TODO, NOTE), licence tags and folding markers, and the #! line,
        // which the oracle calls a Keyword but is a comment to Perl.
        if ((pStyle && pStyle->kind == kComment) || f.strFormat == "Comment" || f.strFormat == "Pod" ||
            f.strFormat.compare(0, 5, "Alert") == 0 || f.strFormat.compare(0, 4, "SPDX") == 0 ||
            f.strFormat == "Region Marker" ||
            (f.strFormat == "Keyword" && text.substr(0, 2) == "#!")) {
            set(b, e, open >= 0 && f.strFormat == "Comment" ? open : ccComment);
            continue;
        }
        // Code. An Operator fragment may hold the closing delimiter of the open construct and the
        // opening one of the next.
        size_t codeFrom = b, codeTo = e;
        if (f.strFormat == "Operator") {
            if (open >= 0) {
                size_t c = b + 1;
                if (open == ccMatch || open == ccSubstitute || open == ccTranslate)
                    while (c < e && IsLetter(line[c]))
                        ++c;
                set(b, c, open);
                codeFrom = c;
                open = -1;
            }
            int emptyCategory = 0;
            for (size_t q = codeFrom; q < e; ++q) {
                if (q > codeFrom && IsLetter(line[q - 1]))
                    continue;
                const size_t n = EmptyQuote(line.substr(q, e - q), emptyCategory);
                if (n > 0) {
                    setCode(codeFrom, q, false);
                    set(q, q + n, emptyCategory);
                    codeFrom = q + n;
                    break;
                }
            }
            if (pNext && (pNext->kind == kConstruct || pNext->kind == kInner) && codeFrom < e) {
                size_t o = e - 1;
                while (o > codeFrom && IsLetter(line[o - 1]))
                    --o;
                const std::string_view opener = line.substr(o, e - o);
                const std::string_view name = opener.substr(0, opener.size() - 1);
                if (line[e - 1] == '<' && (name == "m" || name == "qr" || name == "s" || name == "tr" || name == "y")) {
                    setCode(codeFrom, o, false);
                    noVerdict(o, len, rAnglePattern);
                    carry = OracleCarry();
                    carry.nAngleDepth = 1;
                    carry.nAnglePartsLeft = name == "s" || name == "tr" || name == "y" ? 1 : 0;
                    carry.bRestart = ScanAngles(line, e, carry);
                    carry.bInAngles = !carry.bRestart;
                    return;
                }
                set(o, e, ConstructCategory(pNext, opener));
                codeTo = o;
            }
        } else {
            open = -1;
        }
        const bool bVariable = f.strFormat == "Data Type" || f.strFormat == "Special Variable";
        setCode(codeFrom, codeTo, bVariable);
        if (f.strFormat == "Operator" || f.strFormat == "Normal Text") {
            const std::string terminator = text.find("<<~") != std::string_view::npos
                                               ? IndentedTerminator(line.substr(b)) : std::string();
            if (!terminator.empty()) {
                // The opener itself, which the oracle takes for a shift and a name.
                const size_t op = b + text.find("<<~");
                size_t opEnd = line.find(terminator, op) + terminator.size();
                if (opEnd < len && (line[opEnd] == '"' || line[opEnd] == '\''))
                    ++opEnd;
                noVerdict(op, std::min(opEnd, len), rIndentedHereDoc);
                carry.strSkipTerminator = terminator;
                carry.bSkipping = true;
                carry.bSkipIndented = true;
                carry.nSkipReason = rIndentedHereDoc;
            }
        }
    }
    // A construct left open at the line's end; a comment or code ends none.
    carry.nOpen = open;
    if (!frags.empty()) {
        const ContextStyle* pLast = FindStyle(frags.back().strContext);
        if (!pLast || pLast->kind == kCode || pLast->kind == kComment)
            if (!bRestIsOracleBody)
                carry.nOpen = -1;
    }
}

const char* KnownOracleMisreading(std::string_view line)
{
    struct Misreading {
        std::regex shape;
        const char* what;
    };
    static const Misreading s_known[] = {
        {std::regex(R"((^|[^\w$@%])[smy]\s*=>)"), "it takes a hash key s, m or y before => for an operator"},
        {std::regex(R"(\bqw\s+[(\[{<])"), "it wants qw's delimiter right after qw, with no blank"},
        {std::regex(R"(\b(tr|y)#)"), "it knows no # delimiters for tr and y"},
        {std::regex(R"(\b(tr|y)/[^/]*//[a-z])"), "after tr/...// with an empty replacement it leaves the modifiers as code"},
        {std::regex(R"(\bsplit\s*//)"), "it reads split's empty pattern // as the defined-or operator"},
        {std::regex(R"(\b(tr|y)\{[^}]*\\)"), "it misreads tr{}{} and y{}{} with a backslash inside"},
        {std::regex(R"(&\w*_[my]\s*\.)"), "it reads the m or y that ends a sub's name (&format_m .) as an operator"},
        {std::regex(R"(\bq\{\s*$)"), "it closes a q{} that runs over lines at the first }, ignoring nested braces"},
        {std::regex(R"("\\\$\{)"), "it does not end a string after an escaped \\${...} in it"},
        {std::regex(R"(\$/[a-z]*\s*[;)])"), "it reads the $ that ends a pattern before its closing / as the variable $/"},
        {std::regex(R"(/[a-qs-z]*r[a-z]*\s*;)"), "it does not know the /r modifier"},
        {std::regex(R"(<<\s*["'`]?\w.*<<\s*["'`]?\w)"), "it knows only the first of several here-documents on a line"},
    };
    const std::string s(line);
    for (const Misreading& m : s_known)
        if (std::regex_search(s, m.shape))
            return m.what;
    return nullptr;
}
