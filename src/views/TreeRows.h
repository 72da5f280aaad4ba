// The text of one row of a value tree as the expression lists paint it: the indent of its depth,
// the expander glyph, "name = value", and its flags as a grey suffix; a "more..." row. Bytes in,
// bytes out (invalid UTF-8 escaped, so the row decodes as UTF-8).
#pragma once
#include "doc/ValueTree.h"
#include <string>

// The glyphs before a node that can open (part of the row text, so a click finds them).
constexpr char kGlyphClosed[] = "\u25b8 ";
constexpr char kGlyphOpen[] = "\u25be ";
constexpr char kGlyphNone[] = "  ";

struct CTreeRowText {
    std::string strText;
    size_t nGlyphAt = 0;                   // byte offset of the glyph
    size_t nFlagsAt = std::string::npos;   // where the grey flags begin; npos for none
};

// A row of the tree. A root is shown as strLabel " = " its value (strLabel without " = " when
// bLabelOnly, as for what a sub returned in void context); strExtraFlags is shown before the
// node's own flags.
CTreeRowText TreeRowText(const CValueTree::CRow& row, const std::string& strLabel, bool bLabelOnly = false,
                         const std::string& strExtraFlags = std::string());
// The full value of a row's node as the debugger gave it (a root's: the list's value text).
std::string TreeRowValue(const CValueTree::CRow& row);
