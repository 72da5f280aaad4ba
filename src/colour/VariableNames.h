// The variables a line of Perl names and where they stand, read with the colourer's categories: from code, and from
// interpolating strings (double-quoted, commands, patterns, substitutions, their here-documents)
// only what Perl interpolates there; nothing from comments, POD, data, single-quoted text,
// translations or non-interpolating here-documents. No widgets, no document.
#pragma once
#include "colour/LineRuns.h"
#include <string>
#include <string_view>
#include <vector>

// Appends to `names` each variable of `line` that it does not hold yet, in order of occurrence.
// The line's categories are run line nRunLine of `runs` (0 <= nRunLine < runs.GetLineCount()).
// A name is written as in the source: the sigil and the name ($x, @list, %h, $Pkg::v), with a
// simple subscript where one follows ($a[1], $h{key}, $r->[$i], $r->{k}, $a[0]{k}); the
// variables inside a subscript count on their own too. ${x} and @{x} are $x and @x; the code in
// "${\ ...}" and "@{[ ... ]}" is read as code. Inside an interpolating string % never
// interpolates, a backslash escapes the next character, and an @ before a name interpolates
// even in an address (user@example.com names @example), as Perl does.
void AddVariableNames(std::string_view line, const CLineRuns& runs, int nRunLine, std::vector<std::string>& names);

// A variable of a line as AddVariableNames reads it, and the bytes [nStart, nEnd) of the line
// it covers (its subscripts included; "${x}" covers its braces).
struct CVariableSpan {
    std::string strName;
    size_t nStart = 0;
    size_t nEnd = 0;
};
// Every variable of the line in order of occurrence, each time it occurs.
std::vector<CVariableSpan> FindVariables(std::string_view line, const CLineRuns& runs, int nRunLine);
// The variable that covers byte nCol of the line, the innermost where they nest (the $k of
// "$h{$k}" over k; "$h{$k}" over h); false for none (nCol may lie outside the line).
bool FindVariableAt(std::string_view line, const CLineRuns& runs, int nRunLine, int nCol, CVariableSpan& out);
