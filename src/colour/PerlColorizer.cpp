// CPerlColorizer: one pass over the lines from the top, the state at each line's start carried
// from the line before. Within a line the runs come out as if every keyword and token were
// spliced in with InsertColorRun in the order the rules give (keywords in list order, then tokens
// left to right), but without splicing: keywords of word characters match whole words and never
// overlap, tokens never overlap each other, and a token replaces whatever it covers. So one scan
// of the line finds the tokens and looks up the words between them. Keyword lists with other
// keywords, which may overlap, take the spliced way.
#include "colour/PerlColorizer.h"
#include <algorithm>
#include <utility>

namespace {

bool IsWordChar(char c) { return (CharClass(c) & CHC_WORD) != 0; }

// The characters at which the token pass stops to look.
const CCharSet s_tokenStarts("#'\"`qmsty/<");

// What the one-pass scan does with a byte.
enum : uint8_t { kScanOther, kScanPunctuation, kScanWord, kScanOperatorLetter };
const std::array<uint8_t, 256> s_scanKind = [] {
    std::array<uint8_t, 256> t {};
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        if (s_tokenStarts.Contains(ch))
            t[c] = IsWordChar(ch) ? kScanOperatorLetter : kScanPunctuation;
        else if (IsWordChar(ch))
            t[c] = kScanWord;
    }
    return t;
}();

// Whether the word [b, e) names a variable ($length, @keys, %values, $#sort, ${print}, the glob
// *print, the last part of $Foo::AUTOLOAD) or a method ($iter->next) rather than being a keyword.
bool IsVariableOrMethod(std::string_view line, size_t b, size_t e)
{
    while (b >= 3 && line[b - 1] == ':' && line[b - 2] == ':' && IsWordChar(line[b - 3])) {
        b -= 2;   // back over the package name
        while (b > 0 && IsWordChar(line[b - 1]))
            --b;
    }
    if (b >= 2 && line[b - 1] == '{' && (line[b - 2] == '$' || line[b - 2] == '@') && e < line.size() && line[e] == '}')
        return true;
    if (b == 0)
        return false;
    const char c = line[b - 1];
    return c == '$' || c == '@' || c == '%' || (c == '#' && b >= 2 && line[b - 2] == '$') ||
           (c == '*' && IsGlobStar(line, static_cast<ptrdiff_t>(b) - 1)) || (c == '>' && b >= 2 && line[b - 2] == '-');
}

// Whether the line, coloured as code, is __END__ or __DATA__: the lines after it are data.
bool IsDataMarker(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    line.remove_prefix(i);
    for (std::string_view marker : {std::string_view("__END__"), std::string_view("__DATA__")})
        if (line.substr(0, marker.size()) == marker && (line.size() == marker.size() || !IsWordChar(line[marker.size()])))
            return true;
    return false;
}

bool IsPodStart(std::string_view s) { return s.size() >= 2 && s[0] == '=' && (CharClass(s[1]) & CHC_LETTER); }
bool IsPodEnd(std::string_view s)
{
    return s.size() >= 4 && s[0] == '=' && (s[1] | 0x20) == 'c' && (s[2] | 0x20) == 'u' && (s[3] | 0x20) == 't';
}

} // namespace

void CPerlColorizer::SetColors(const ColorTable& fore, const ColorTable& back)
{
    m_fore = fore;
    m_back = back;
    m_bKeywordsShown = fore[ccKeyword] != fore[ccText] || back[ccKeyword] != back[ccText];
}

void CPerlColorizer::AddKeyword(std::string_view keyword)
{
    const int order = m_nKeywords++;
    if (keyword.empty())
        return;
    if (std::all_of(keyword.begin(), keyword.end(), IsWordChar)) {
        m_words.Add(keyword, order);
    } else {
        m_odd.emplace_back(keyword);
        m_oddOrder.push_back(order);
    }
}

void CPerlColorizer::Colorize(const CLineStore& lines, CLineRuns& runs)
{
    CPerlLineState state;
    ColorizeRange(lines, 0, lines.GetLineCount(), state, runs);
}

void CPerlColorizer::ColorizeRange(const CLineStore& lines, int nFirst, int nEnd, CPerlLineState& state,
                                   CLineRuns& runs)
{
    const size_t n = static_cast<size_t>(nEnd - nFirst);
    runs.Begin(m_fore, m_back, n, n * 3);
    m_state = std::move(state);
    for (int i = nFirst; i < nEnd; ++i) {
        const std::string_view s = lines.GetLine(i);
        if (ColorizeWholeLine(s, runs))
            continue;
        const bool bStartsAsCode = !m_state.m_quote.IsOpen();
        if (m_bKeywordsShown && !m_odd.empty())
            ColorizeLineSpliced(s, runs);
        else
            ColorizeLine(s, runs);
        if (bStartsAsCode && !m_state.HasHereDoc() && IsDataMarker(s))
            m_state.m_mode = CPerlLineState::modeData;
    }
    runs.Finish();
    state = std::move(m_state);
}

bool CPerlColorizer::ColorizeWholeLine(std::string_view s, CLineRuns& runs)
{
    ColorCategory category = ccComment;
    switch (m_state.m_mode) {
    case CPerlLineState::modePod:
    case CPerlLineState::modePodInData:
        if (IsPodEnd(s))
            m_state.m_mode = m_state.m_mode == CPerlLineState::modePod ? CPerlLineState::modeCode
                                                                       : CPerlLineState::modeData;
        break;
    case CPerlLineState::modeData:
        if (IsPodStart(s))
            m_state.m_mode = CPerlLineState::modePodInData;
        break;
    case CPerlLineState::modeCode:
        if (m_state.HasHereDoc()) {
            category = m_state.NextHereDoc().category;
            if (IsHereDocEnd(s, m_state.NextHereDoc()))
                m_state.PopHereDoc();
        } else if (m_state.IsPlainCode() && IsPodStart(s)) {
            m_state.m_mode = CPerlLineState::modePod;
        } else {
            return false;
        }
        break;
    }
    runs.AddRun(static_cast<uint32_t>(s.size()), category);
    runs.EndLine();
    return true;
}

template <class OnToken, class OnWord>
void CPerlColorizer::ScanLine(std::string_view line, OnToken&& onToken, OnWord&& onWord)
{
    // Tokens are recognised where a punctuation start stands anywhere, or an operator letter at
    // the start of a word (inside a word the letter before it rules it out).
    const size_t len = line.size();
    size_t x = 0;   // tokens cover up to x
    if (m_state.m_quote.IsOpen()) {
        const ColorCategory category = m_state.m_quote.category;
        x = ScanOpenQuote(line, 0, m_state.m_quote);
        onToken(Token {0, x, category});
    }
    Token t;
    for (size_t i = x; i < len;) {
        const uint8_t kind = s_scanKind[static_cast<unsigned char>(line[i])];
        if (kind == kScanOther) {
            ++i;
            continue;
        }
        if (kind != kScanWord && MatchToken(line, i, t)) {
            onToken(t);
            i = x = t.nEnd;
            continue;
        }
        if (kind == kScanPunctuation) {
            ++i;
            continue;
        }
        const size_t b = i;
        do
            ++i;
        while (i < len && IsWordChar(line[i]));
        onWord(b, i, x);
    }
}

void CPerlColorizer::ColorizeLine(std::string_view line, CLineRuns& runs)
{
    const size_t len = line.size();
    if (len == 0) {
        runs.AddRun(0, m_state.m_quote.IsOpen() ? m_state.m_quote.category : ccText);
        runs.EndLine();
        return;
    }
    const bool bLookUpWords = m_bKeywordsShown && !m_words.IsEmpty();
    // Words are looked up where no token covers them; the one word that may begin inside a
    // token is one that continues its modifiers (m/x/i2).
    size_t x = 0;   // runs cover [0, x)
    auto addRun = [&](size_t to, ColorCategory cat) {
        runs.AddRun(static_cast<uint32_t>(to - x), cat);
        x = to;
    };
    ScanLine(
        line,
        [&](const Token& t) {
            if (t.nStart > x)
                addRun(t.nStart, ccText);
            addRun(t.nEnd, t.category);
        },
        [&](size_t b, size_t e, size_t coveredTo) {
            if (!bLookUpWords)
                return;
            size_t wordStart = b;
            if (b == coveredTo && b > 0)   // right after a token
                while (wordStart > 0 && IsWordChar(line[wordStart - 1]))
                    --wordStart;
            if (!IsVariableOrMethod(line, wordStart, e) && m_words.Find(line.substr(wordStart, e - wordStart)) >= 0) {
                if (b > x)
                    addRun(b, ccText);
                addRun(e, ccKeyword);
            }
        });
    if (x < len)
        addRun(len, ccText);
    runs.EndLine();
}

void CPerlColorizer::ColorizeLineSpliced(std::string_view line, CLineRuns& runs)
{
    const size_t len = line.size();
    m_keyLengths.clear();
    m_keyCategories.clear();
    FindKeywords(line);
    m_tokens.clear();
    ScanLine(line, [this](const Token& t) { m_tokens.push_back(t); }, [](size_t, size_t, size_t) {});
    if (len == 0) {
        runs.AddRun(0, m_tokens.empty() ? ccText : m_tokens[0].category);
        runs.EndLine();
        return;
    }

    // Lay the tokens over the keyword pass's runs: a token replaces whatever it covers, and the
    // runs around it are cut at its ends.
    size_t k = 0, kBegin = 0, x = 0;
    auto copyUpTo = [&](size_t y) {
        while (x < y) {
            const size_t kEnd = kBegin + m_keyLengths[k];
            if (kEnd <= x) {
                kBegin = kEnd;
                ++k;
                continue;
            }
            const size_t e = std::min(kEnd, y);
            runs.AddRun(static_cast<uint32_t>(e - x), m_keyCategories[k]);
            x = e;
        }
    };
    for (const Token& t : m_tokens) {
        copyUpTo(t.nStart);
        runs.AddRun(static_cast<uint32_t>(t.nEnd - t.nStart), t.category);
        x = t.nEnd;
    }
    copyUpTo(len);
    runs.EndLine();
}

void CPerlColorizer::FindKeywords(std::string_view line)
{
    const size_t len = line.size();
    m_spans.clear();
    for (size_t i = 0; i < len;) {
        if (!IsWordChar(line[i])) {
            ++i;
            continue;
        }
        const size_t b = i;
        while (i < len && IsWordChar(line[i]))
            ++i;
        const int order = IsVariableOrMethod(line, b, i) ? -1 : m_words.Find(line.substr(b, i - b));
        if (order >= 0)
            m_spans.push_back(Span {b, i - b, order});
    }
    const size_t nWordSpans = m_spans.size();
    for (size_t j = 0; j < m_odd.size(); ++j) {
        const std::string& k = m_odd[j];
        const size_t m = k.size();
        ptrdiff_t pos = 0;
        while (pos < static_cast<ptrdiff_t>(len)) {
            const ptrdiff_t p = FindText(line, k, pos);
            if (p < 0)
                break;
            const char before = p > 0 ? line[p - 1] : ' ';
            const char after = static_cast<size_t>(p) + m < len ? line[p + m] : ' ';
            if (IsWordChar(before) || IsWordChar(after)) {
                pos = p + 1;
            } else {
                m_spans.push_back(Span {static_cast<size_t>(p), m, m_oddOrder[j]});
                pos = p + static_cast<ptrdiff_t>(m);
            }
        }
    }

    if (m_spans.size() == nWordSpans) {
        // Only whole-word keywords: they are disjoint and in line order.
        size_t x = 0;
        for (const Span& s : m_spans) {
            if (s.nStart > x) {
                m_keyLengths.push_back(static_cast<uint32_t>(s.nStart - x));
                m_keyCategories.push_back(ccText);
            }
            m_keyLengths.push_back(static_cast<uint32_t>(s.nLength));
            m_keyCategories.push_back(ccKeyword);
            x = s.nStart + s.nLength;
        }
        if (x < len) {
            m_keyLengths.push_back(static_cast<uint32_t>(len - x));
            m_keyCategories.push_back(ccText);
        }
        return;
    }

    // Keywords that may overlap: splice them in list order, each keyword's matches left to right.
    // The splice's colour arrays carry category numbers here.
    std::stable_sort(m_spans.begin(), m_spans.end(),
                     [](const Span& a, const Span& b) { return a.nOrder < b.nOrder; });
    m_spliceLengths.assign(1, static_cast<uint32_t>(len));
    m_spliceFore.assign(1, ccText);
    m_spliceBack.assign(1, ccText);
    for (const Span& s : m_spans)
        InsertColorRun(static_cast<uint32_t>(s.nStart), static_cast<uint32_t>(s.nLength), ccKeyword, ccKeyword,
                       m_spliceLengths, m_spliceFore, m_spliceBack);
    for (size_t j = 0; j < m_spliceLengths.size(); ++j) {
        m_keyLengths.push_back(m_spliceLengths[j]);
        m_keyCategories.push_back(static_cast<ColorCategory>(m_spliceFore[j]));
    }
}

bool CPerlColorizer::MatchToken(std::string_view line, size_t p, Token& token)
{
    const ptrdiff_t sp = static_cast<ptrdiff_t>(p);
    const char c = line[p];
    OpenQuote q;
    size_t from = p + 1;   // where the body starts
    switch (c) {
    case '#':
        // In code a backslash is the reference operator, so \# still starts a comment and \'
        // a string; $# is the last index of an array.
        if (p > 0 && line[p - 1] == '$')
            return false;
        token = Token {p, line.size(), ccComment};
        return true;
    case '<':
        return MatchHereDoc(line, p, token);
    case '\'':
    case '"':
    case '`':
        // $" $' $` are variables, *" *' *` their globs.
        if (p > 0 && (line[p - 1] == '$' || (line[p - 1] == '*' && IsGlobPosition(line, p - 1))))
            return false;
        q.category = c == '"' ? ccDoubleQuoted : c == '`' ? ccCommand : ccSingleQuoted;
        q.chOpen = q.chClose = c;
        break;
    case '/':
        if (!CanStartPattern(line, sp))
            return false;
        q.category = ccMatch;
        q.chOpen = q.chClose = '/';
        q.bModifiers = true;
        break;
    default: {
        char closing = 0;
        ptrdiff_t openPos = 0;
        if (!ParseQuoteOperator(line, sp, closing, openPos))
            return false;
        const char n = line[p + 1];
        switch (c) {
        case 'm': q.category = ccMatch; break;
        case 's': q.category = ccSubstitute; break;
        case 'q':
            q.category = n == 'q' ? ccDoubleQuoted : n == 'x' ? ccCommand : n == 'r' ? ccMatch : ccSingleQuoted;
            break;
        default: q.category = ccTranslate; break;
        }
        q.chOpen = line[static_cast<size_t>(openPos)];
        q.chClose = closing;
        q.nPartsLeft = c == 's' || c == 't' || c == 'y' ? 1 : 0;
        q.bModifiers = c != 'q' || n == 'r';
        from = static_cast<size_t>(openPos) + 1;
        break;
    }
    }
    const ColorCategory category = q.category;
    token = Token {p, ScanOpenQuote(line, from, q), category};
    m_state.m_quote = q;
    return true;
}

bool CPerlColorizer::MatchHereDoc(std::string_view line, size_t p, Token& token)
{
    // <<"EOT", <<'EOT', <<`EOT`, <<EOT and the same after ~. A bare name right after a number
    // or a closing bracket is a shift (1<<BITS).
    const size_t len = line.size();
    if (p + 2 >= len || line[p + 1] != '<')
        return false;
    size_t i = p + 2;
    HereDoc doc;
    if (line[i] == '~') {
        doc.bIndented = true;
        ++i;
    }
    size_t nameStart = i, nameEnd = i, end = i;
    if (i < len && (CharClass(line[i]) & CHC_LETTER || line[i] == '_')) {
        ptrdiff_t b = static_cast<ptrdiff_t>(p) - 1;
        while (b >= 0 && (line[b] == ' ' || line[b] == '\t'))
            --b;
        if (b >= 0 && ((line[b] >= '0' && line[b] <= '9') || line[b] == ')' || line[b] == ']'))
            return false;
        while (nameEnd < len && IsWordChar(line[nameEnd]))
            ++nameEnd;
        end = nameEnd;
    } else {
        while (i < len && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= len || (line[i] != '"' && line[i] != '\'' && line[i] != '`'))
            return false;
        const char quote = line[i];
        const ptrdiff_t close = FindChar(line, quote, static_cast<ptrdiff_t>(i) + 1);
        if (close < 0)
            return false;
        doc.category = quote == '\'' ? ccSingleQuoted : quote == '`' ? ccCommand : ccDoubleQuoted;
        nameStart = i + 1;
        nameEnd = static_cast<size_t>(close);
        end = nameEnd + 1;
    }
    doc.strTerminator.assign(line.substr(nameStart, nameEnd - nameStart));
    token = Token {p, end, doc.category};
    m_state.PushHereDoc(std::move(doc));
    return true;
}
