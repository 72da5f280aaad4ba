// The regular-expression operations on whole strings: find from an offset, split at a separator,
// split at any of a set of characters, replace every match (through a function or a template).
// Offsets and lengths are bytes; every result refers to the whole text.
#pragma once
#include "text/MatchResult.h"
#include <string>

class CRegExp;

// The match at or after nStart (a negative start counts as 0), with offsets into the whole text;
// empty when nStart is at or past the end. After offset 0 the subject is not at a line start.
CMatchResult RegFindFrom(const std::string& strText, const CRegExp& re, int nStart);

// The pieces between the matches of the separator, in order; the last piece may be empty, and an
// empty text gives one piece (0, 0). A separator match of length 0 ends the splitting, so the
// rest of the text is the last piece.
CMatchResult RegSplit(const std::string& strText, const CRegExp& re);

// The tokens between runs of delimiter characters; empty when there is none.
CMatchResult SplitAny(const std::string& strText, const std::string& strDelimiters);

// Returns the replacement for one match of strText (spans with offsets into strText).
using ReplaceFunc = std::string (*)(const std::string& strText, const CMatchResult& match,
                                    const void* pContext);

// Replaces every match, left to right; the search goes on after the inserted text, which is never
// searched again (after a match of length 0 it also skips the next character). Returns how many
// matches were replaced.
int RegReplaceAll(std::string& strText, const CRegExp& re, ReplaceFunc pFunc,
                  const void* pContext);

// The template with its group references replaced by the texts of the groups of the match in the
// subject: with at most 10 spans $d names group d, with more $dd (a single digit at the end or
// before a non-digit names that group). A group the match lacks gives the empty text; a $ not
// followed by a digit is text. pTemplate: the template as zero-terminated text. A ReplaceFunc.
std::string ExpandTemplate(const std::string& strSubject, const CMatchResult& match,
                           const void* pTemplate);

// RegReplaceAll with ExpandTemplate and the template.
int ReplaceWithTemplate(std::string& strText, const CRegExp& re, const std::string& strTemplate);
