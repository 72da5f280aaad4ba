// The oracle's colouring (kate-syntax-highlighter's Perl definition, read by KateTrace) mapped
// onto our categories, byte by byte: one table of its contexts, and the few rules that place its
// delimiters and here-document openers. Where the oracle is wrong on Perl the bytes get no
// verdict, with the reason, instead of its error.
#pragma once
#include "KateTrace.h"
#include "settings/Settings.h"
#include <string>
#include <string_view>
#include <vector>

// What the mapping carries from one line to the next.
struct OracleCarry {
    int nOpen = -1;                 // the category of a construct the last line ended inside; -1: none
    std::string strSkipTerminator;  // a here-document's body the oracle misreads, until this line
    bool bSkipping = false;
    bool bSkipIndented = false;     // the terminator line may start with blanks (<<~)
    int nSkipReason = -1;           // why its bytes get no verdict
    bool bRestartAfterSkip = false; // the oracle never ends it: run it afresh after the terminator
    bool bInAngles = false;         // inside a <...> pattern the oracle misreads
    int nAngleDepth = 0;            // its brackets open; 0: between its parts
    int nAnglePartsLeft = 0;        // its parts still to come after the current one (s<><>, tr<><>)
    // Set on a line where the oracle went wrong for the rest of the file: its verdicts from the
    // next line on are worthless, and it is to be run afresh from there (with a fresh carry).
    bool bRestart = false;
};

// The verdict on each byte of one line.
struct OracleLine {
    std::vector<int> categories;    // our category, or -1: no verdict
    std::vector<int> fragments;     // the oracle's fragment index for the byte; -1: none
    std::vector<int> reasons;       // with no verdict: an index into OracleNoVerdictReasons()
};

// The reasons bytes get no verdict.
const std::vector<std::string>& OracleNoVerdictReasons();

// Where the oracle is known to misread Perl in a line (checked by hand on the corpus; the report
// prints it beside a disagreement's example, looking at the line and the few before it, since a
// misreading runs on for some lines): what it gets wrong, or null.
const char* KnownOracleMisreading(std::string_view line);

// Maps one line (pNextLine: the oracle's next line, none at the end, for a delimiter that opens
// a construct at the line's end). isKeyword(word) says whether a word is in our keyword list.
template <class IsKeyword>
void MapOracleLine(std::string_view line, const KateLine& kate, const KateLine* pNextLine, OracleCarry& carry,
                   const IsKeyword& isKeyword, OracleLine& out);

// The untemplated core: the bytes of keyword-list words are marked in `keywordBytes`.
void MapOracleLine(std::string_view line, const KateLine& kate, const KateLine* pNextLine, OracleCarry& carry,
                   const std::vector<bool>& keywordBytes, OracleLine& out);

template <class IsKeyword>
void MapOracleLine(std::string_view line, const KateLine& kate, const KateLine* pNextLine, OracleCarry& carry,
                   const IsKeyword& isKeyword, OracleLine& out)
{
    std::vector<bool> keywordBytes(line.size(), false);
    auto isWord = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    for (size_t i = 0; i < line.size();) {
        if (!isWord(line[i])) {
            ++i;
            continue;
        }
        const size_t b = i;
        while (i < line.size() && isWord(line[i]))
            ++i;
        // A word after a sigil is a variable's name and one after -> a method's, whatever format
        // the oracle gives it.
        const char before = b > 0 ? line[b - 1] : ' ';
        const bool bMethod = before == '>' && b > 1 && line[b - 2] == '-';
        if (before != '$' && before != '@' && !bMethod && isKeyword(line.substr(b, i - b)))
            for (size_t k = b; k < i; ++k)
                keywordBytes[k] = true;
    }
    MapOracleLine(line, kate, pNextLine, carry, keywordBytes, out);
}
