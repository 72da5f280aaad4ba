// CPerlColorizer: one pass over the lines. A line's runs come out as if every keyword and token
// were spliced in with InsertColorRun in the order the rules give (keywords in list order, then
// tokens left to right), but without splicing: keywords of word characters match whole words and
// never overlap, tokens never overlap each other, and a token replaces whatever it covers. So one
// scan of the line finds the tokens and looks up the words between them. Keyword lists with other
// keywords, which may overlap, take the spliced way.
#include "colour/PerlColorizer.h"
#include <algorithm>

namespace {

bool IsWordChar(char c) { return (CharClass(c) & CHC_WORD) != 0; }

// The characters at which the token pass stops to look.
const CCharSet s_tokenStarts("#'\"`qmsty/");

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

// The next unescaped ch at or after from, or -1.
ptrdiff_t FindUnescaped(std::string_view line, char ch, ptrdiff_t from)
{
    for (;;) {
        const ptrdiff_t hit = FindChar(line, ch, from);
        if (hit < 0 || !IsEscaped(line, hit))
            return hit;
        from = hit + 1;
    }
}

// The last index of the letters that follow end (modifiers such as /gi).
size_t ExtendOverLetters(std::string_view line, size_t end)
{
    while (end + 1 < line.size() && (CharClass(line[end + 1]) & CHC_LETTER))
        ++end;
    return end;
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
    const int n = lines.GetLineCount();
    runs.Begin(m_fore, m_back, static_cast<size_t>(n), static_cast<size_t>(n) * 3);
    bool bInPod = false;
    for (int i = 0; i < n; ++i) {
        const std::string_view s = lines.GetLine(i);
        const size_t len = s.size();
        if (bInPod) {
            runs.AddRun(static_cast<uint32_t>(len), ccComment);
            runs.EndLine();
            if (len >= 4 && s[0] == '=' && (s[1] | 0x20) == 'c' && (s[2] | 0x20) == 'u' && (s[3] | 0x20) == 't')
                bInPod = false;
        } else if (len >= 2 && s[0] == '=' && (CharClass(s[1]) & CHC_LETTER)) {
            runs.AddRun(static_cast<uint32_t>(len), ccComment);
            runs.EndLine();
            bInPod = true;
        } else {
            ColorizeLine(s, runs);
        }
    }
    runs.Finish();
}

void CPerlColorizer::ColorizeLine(std::string_view line, CLineRuns& runs)
{
    const size_t len = line.size();
    if (len == 0) {
        runs.AddRun(0, ccText);
        runs.EndLine();
        return;
    }
    const bool bLookUpWords = m_bKeywordsShown && !m_words.IsEmpty();
    if (m_bKeywordsShown && !m_odd.empty()) {
        ColorizeLineSpliced(line, runs);
        return;
    }

    // One pass over the line. Tokens are recognised where the token pass would stop at them: a
    // punctuation start anywhere, an operator letter only at the start of a word (inside a word
    // the letter before it rules it out). Words are looked up where no token covers them; the
    // one word that may begin inside a token is one that continues its modifiers (m/x/i2).
    size_t x = 0;   // runs cover [0, x)
    auto addRun = [&](size_t to, ColorCategory cat) {
        runs.AddRun(static_cast<uint32_t>(to - x), cat);
        x = to;
    };
    Token t;
    for (size_t i = 0; i < len;) {
        const uint8_t kind = s_scanKind[static_cast<unsigned char>(line[i])];
        if (kind == kScanOther) {
            ++i;
            continue;
        }
        if (kind != kScanWord && MatchToken(line, i, t)) {
            if (t.nStart > x)
                addRun(t.nStart, ccText);
            addRun(t.nEnd + 1, t.category);
            i = x;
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
        if (bLookUpWords) {
            size_t wordStart = b;
            if (b == x && b > 0)   // right after a token
                while (wordStart > 0 && IsWordChar(line[wordStart - 1]))
                    --wordStart;
            if (m_words.Find(line.substr(wordStart, i - wordStart)) >= 0) {
                if (b > x)
                    addRun(b, ccText);
                addRun(i, ccKeyword);
            }
        }
    }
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
    FindTokens(line);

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
        runs.AddRun(static_cast<uint32_t>(t.nEnd + 1 - t.nStart), t.category);
        x = t.nEnd + 1;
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
        const int order = m_words.Find(line.substr(b, i - b));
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
    const size_t last = line.size() - 1;
    const ptrdiff_t sp = static_cast<ptrdiff_t>(p);
    const char c = line[p];
    switch (c) {
    case '#':
        if (IsEscaped(line, sp) || (p > 0 && line[p - 1] == '$'))
            return false;
        token = Token {p, last, ccComment};
        return true;
    case '\'':
    case '"':
    case '`': {
        if (IsEscaped(line, sp))
            return false;
        const ptrdiff_t hit = FindUnescaped(line, c, sp + 1);
        const ColorCategory cat = c == '"' ? ccDoubleQuoted : c == '`' ? ccCommand : ccSingleQuoted;
        token = Token {p, hit < 0 ? last : static_cast<size_t>(hit), cat};
        return true;
    }
    case '/': {
        if (!CanStartPattern(line, sp))
            return false;
        const ptrdiff_t hit = FindUnescaped(line, '/', sp + 1);
        token = Token {p, hit < 0 ? last : ExtendOverLetters(line, static_cast<size_t>(hit)), ccMatch};
        return true;
    }
    case 'q':
    case 'm':
    case 's':
    case 't':
    case 'y': {
        char closing = 0;
        ptrdiff_t openPos = 0;
        if (!ParseQuoteOperator(line, sp, closing, openPos))
            return false;
        bool bSecondPartDue = c == 's' || c == 't' || c == 'y';
        size_t end = last;
        ptrdiff_t from = openPos + 1;
        for (;;) {
            const ptrdiff_t hit = FindUnescaped(line, closing, from);
            if (hit < 0) {
                end = last;
                break;
            }
            end = c == 'q' ? static_cast<size_t>(hit) : ExtendOverLetters(line, static_cast<size_t>(hit));
            if (!bSecondPartDue)
                break;
            bSecondPartDue = false;
            from = static_cast<ptrdiff_t>(end) + 1;
        }
        ColorCategory cat;
        switch (c) {
        case 'm': cat = ccMatch; break;
        case 's': cat = ccSubstitute; break;
        case 'q':
            cat = line[p + 1] == 'q' ? ccDoubleQuoted : line[p + 1] == 'x' ? ccCommand : ccSingleQuoted;
            break;
        default: cat = ccTranslate; break;
        }
        token = Token {p, end, cat};
        return true;
    }
    default:
        return false;
    }
}

void CPerlColorizer::FindTokens(std::string_view line)
{
    const ptrdiff_t len = static_cast<ptrdiff_t>(line.size());
    ptrdiff_t pos = 0;
    Token t;
    while (pos < len) {
        const ptrdiff_t p = FindOneOf(line, s_tokenStarts, pos);
        if (p < 0)
            return;
        if (MatchToken(line, static_cast<size_t>(p), t)) {
            m_tokens.push_back(t);
            pos = static_cast<ptrdiff_t>(t.nEnd) + 1;
        } else {
            pos = p + 1;
        }
    }
}
