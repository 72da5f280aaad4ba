// Plain string edits, joining, integer parsing and the two separators with which lists are packed
// into one string (JoinStrings) and unpacked again (RegSplit with the separator's pattern).
#pragma once
#include <string>
#include <vector>

class CRegExp;

// Part of the exchange with the debugger module: change both sides. Neither contains a pattern
// special character, so each text is its own pattern.
constexpr const char EXPR_SEPARATOR[] = "\t";     // names and values of the expression lists
constexpr const char LIST_SEPARATOR[] = "\x1e";   // the exchange record and the call-stack lists

// The separators compiled once per process (no options).
const CRegExp& ExprSeparatorRegExp();
const CRegExp& ListSeparatorRegExp();

// The edits clamp the offset to 0..length and the count to what follows the offset; a negative
// count counts as 0.
void InsertText(std::string& strText, const std::string& strInserted, int nOffset);
void DeleteText(std::string& strText, int nOffset, int nCount);
void ReplaceText(std::string& strText, const std::string& strReplacement, int nOffset, int nCount);
// Removes the last character; false for the empty string.
bool ChopLast(std::string& strText);

// The elements in order with the separator between neighbours; empty for an empty array.
std::string JoinStrings(const std::string& strSeparator, const std::vector<std::string>& array);

// Reads one integer at the start of the text (leading white space skipped, whatever follows the
// digits ignored) in radix 8, 16, or 10 for any other radix. False when no integer was read or it
// does not fit an int; nValue is then unchanged.
bool ParseInteger(const std::string& strText, int nRadix, int& nValue);
