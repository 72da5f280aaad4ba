// CPerlLineState: the scan of a construct's body across lines (escapes, nested brackets, the
// second part of s, tr and y), the test for a here-document's terminator line, and the queue
// of pending here-documents.
#include "colour/PerlLineState.h"
#include "colour/PerlSyntax.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; }

} // namespace

size_t ScanOpenQuote(std::string_view line, size_t from, OpenQuote& q)
{
    const size_t len = line.size();
    size_t i = from;
    for (;;) {
        if (q.bBetweenParts) {
            while (i < len && IsBlank(line[i]))
                ++i;
            if (i >= len || line[i] == '#')
                return i;
            const char chClose = s_closingDelimiter[static_cast<unsigned char>(line[i])];
            if (chClose == 0) {
                q = OpenQuote();
                return i;
            }
            q.chOpen = line[i];
            q.chClose = chClose;
            q.nDepth = 0;
            q.bBetweenParts = false;
            ++i;
        }
        const bool bNests = q.chOpen != q.chClose;
        for (; i < len; ++i) {
            const char c = line[i];
            if (c == '\\') {
                ++i;   // the escaped byte, or the line's end when the backslash is last
            } else if (c == q.chClose) {
                if (!bNests || q.nDepth == 0)
                    break;
                --q.nDepth;
            } else if (bNests && c == q.chOpen) {
                ++q.nDepth;
            }
        }
        if (i >= len)
            return len;
        ++i;   // the part's closing delimiter
        if (q.nPartsLeft > 0) {
            --q.nPartsLeft;
            q.nDepth = 0;
            // The same delimiter opens the second part at once; a bracketing pair is followed
            // by a second pair of its own, after optional blanks and comments.
            q.bBetweenParts = bNests;
            continue;
        }
        if (q.bModifiers)
            while (i < len && (CharClass(line[i]) & CHC_LETTER))
                ++i;
        q = OpenQuote();
        return i;
    }
}

bool IsHereDocEnd(std::string_view line, const HereDoc& doc)
{
    if (doc.bIndented) {
        size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        line.remove_prefix(i);
    }
    return line == doc.strTerminator;
}

void CPerlLineState::PopHereDoc()
{
    if (++m_nNextHereDoc == m_hereDocs.size()) {
        m_hereDocs.clear();
        m_nNextHereDoc = 0;
    }
}
