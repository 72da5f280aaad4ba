// CPerlColorizer: colours the lines of a Perl script in one pass from the top, with the rules of
// PerlSyntax.h: POD blocks and the data after __END__, here-document bodies, then keywords, then
// comments, strings, patterns and quote-like operators, which may run on over several lines
// (CPerlLineState carries them). Inputs are the keyword list and the category colours; no
// settings, no document.
#pragma once
#include "colour/KeywordSet.h"
#include "colour/LineRuns.h"
#include "colour/PerlLineState.h"
#include "text/LineStore.h"
#include "colour/PerlSyntax.h"
#include <string>
#include <string_view>
#include <vector>

class CPerlColorizer {
public:
    // The resolved colours of the 11 categories. Keywords are coloured only when category 4
    // looks different from category 0.
    void SetColors(const ColorTable& fore, const ColorTable& back);
    // Appends a keyword to the list; matching is case-sensitive and by whole word. An empty
    // keyword matches nothing.
    void AddKeyword(std::string_view keyword);

    // Rebuilds `runs` for every line of `lines`, carrying the state from line to line.
    void Colorize(const CLineStore& lines, CLineRuns& runs);
    // Rebuilds `runs` for lines [nFirst, nEnd) of `lines` (run line 0 is line nFirst), starting
    // in `state`, the state at the start of line nFirst; leaves in `state` the state at the start
    // of line nEnd. The caller keeps 0 <= nFirst <= nEnd <= the line count.
    void ColorizeRange(const CLineStore& lines, int nFirst, int nEnd, CPerlLineState& state, CLineRuns& runs);

private:
    struct Span {
        size_t nStart;
        size_t nLength;
        int nOrder;   // keyword list position: later keywords are spliced in later
    };
    struct Token {
        size_t nStart;
        size_t nEnd;   // exclusive
        ColorCategory category;
    };
    // A line that is wholly one colour because of the state it starts in (POD, data, a
    // here-document's body); false when it is to be scanned as code.
    bool ColorizeWholeLine(std::string_view line, CLineRuns& runs);
    void ColorizeLine(std::string_view line, CLineRuns& runs);
    // The general way, for keyword lists with keywords that are not plain words.
    void ColorizeLineSpliced(std::string_view line, CLineRuns& runs);
    void FindKeywords(std::string_view line);
    // The tokens of the line left to right, each given to onToken; the first one continues a
    // construct left open by the line before. onWord(begin, end, coveredTo) gets each word
    // outside the tokens, with the end of the last token before it.
    template <class OnToken, class OnWord>
    void ScanLine(std::string_view line, OnToken&& onToken, OnWord&& onWord);
    // Whether a token (comment, string, pattern, quote-like operator, here-document operator)
    // starts at p; one that does not end on this line is left open in m_state.
    bool MatchToken(std::string_view line, size_t p, Token& token);
    bool MatchHereDoc(std::string_view line, size_t p, Token& token);

    ColorTable m_fore {};
    ColorTable m_back {};
    bool m_bKeywordsShown = false;        // category 4 looks different from category 0
    CKeywordSet m_words;                  // keywords of word characters only
    std::vector<std::string> m_odd;       // the other keywords, with their list positions
    std::vector<int> m_oddOrder;
    int m_nKeywords = 0;
    CPerlLineState m_state;               // at the start of the line being coloured

    // Scratch, kept between lines so that colouring a line allocates nothing.
    std::vector<Span> m_spans;
    std::vector<uint32_t> m_keyLengths;   // the line's runs after the keyword pass
    std::vector<ColorCategory> m_keyCategories;
    std::vector<uint32_t> m_spliceLengths, m_spliceFore, m_spliceBack;
    std::vector<Token> m_tokens;
};
