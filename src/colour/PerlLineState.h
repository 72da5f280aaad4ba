// CPerlLineState: what the colourer carries from the end of one line to the start of the next:
// a string or quote-like operator still open, the here-documents whose bodies come next, and
// whether the lines are POD or the data after __END__/__DATA__. Plain data; no colours, no runs.
#pragma once
#include "settings/Settings.h"
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A string, pattern or quote-like operator that has not closed yet.
struct OpenQuote {
    ColorCategory category = ccText;   // ccText: nothing is open
    char chOpen = 0;                   // the opening delimiter; equal to chClose unless bracketing
    char chClose = 0;
    int nDepth = 0;                    // brackets opened inside the current part and not closed
    int nPartsLeft = 0;                // parts still to come after the current one (s, tr, y: 1 in the first)
    bool bBetweenParts = false;        // a bracketed first part closed; the second part's delimiter is due
    bool bModifiers = false;           // letters after the last delimiter belong to it (m//gi)

    bool IsOpen() const { return category != ccText; }
};

// A here-document whose body starts on a later line.
struct HereDoc {
    std::string strTerminator;
    bool bIndented = false;            // <<~: the terminator line may start with blanks
    ColorCategory category = ccDoubleQuoted;
};

// Scans the open construct q in line from byte `from` (the current part's body, or the blanks
// before a second part) and returns one past the last byte of line that belongs to it. q is left
// closed when its last delimiter (and its modifiers) end on this line, still open when the line
// ends first. A '#' while the second part is due stops the scan there (a comment follows); any
// other byte that cannot open the second part closes q without taking that byte.
size_t ScanOpenQuote(std::string_view line, size_t from, OpenQuote& q);

// Whether line is the terminator line of here-document doc.
bool IsHereDocEnd(std::string_view line, const HereDoc& doc);

class CPerlLineState {
public:
    enum Mode { modeCode, modePod, modeData, modePodInData };

    // Back to the state at the top of a script.
    void Reset() { *this = CPerlLineState(); }
    // Whether the line to come starts as code with nothing open or pending (POD may start there).
    bool IsPlainCode() const { return m_mode == modeCode && !m_quote.IsOpen() && m_nNextHereDoc == m_hereDocs.size(); }

    bool HasHereDoc() const { return m_nNextHereDoc < m_hereDocs.size(); }
    const HereDoc& NextHereDoc() const { return m_hereDocs[m_nNextHereDoc]; }
    // The next body has ended (its terminator line was seen).
    void PopHereDoc();
    void PushHereDoc(HereDoc doc) { m_hereDocs.push_back(std::move(doc)); }

    Mode m_mode = modeCode;
    OpenQuote m_quote;

private:
    std::vector<HereDoc> m_hereDocs;   // in the order their bodies follow
    size_t m_nNextHereDoc = 0;         // bodies before it have ended
};
