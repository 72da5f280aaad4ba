// Plain string edits, joining, integer parsing and the two separators with which lists are packed
// into one string (JoinStrings) and unpacked again (SplitAtByte).
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Part of the exchange with the debugger module: change both sides. Each is one byte.
constexpr const char EXPR_SEPARATOR[] = "\t";     // names and values of the expression lists
constexpr const char LIST_SEPARATOR[] = "\x1e";   // the exchange record and the call-stack lists

// The edits clamp the offset to 0..length and the count to what follows the offset; a negative
// count counts as 0.
void InsertText(std::string& strText, const std::string& strInserted, int nOffset);
void DeleteText(std::string& strText, int nOffset, int nCount);
void ReplaceText(std::string& strText, const std::string& strReplacement, int nOffset, int nCount);
// Removes the last character; false for the empty string.
bool ChopLast(std::string& strText);

// The elements in order with the separator between neighbours; empty for an empty array.
std::string JoinStrings(const std::string& strSeparator, const std::vector<std::string>& array);
// The pieces between the occurrences of the separator byte, in order: JoinStrings undone. An
// empty text gives one empty piece, a separator at the end an empty last piece. The views are
// into the text.
std::vector<std::string_view> SplitViewsAtByte(std::string_view text, char chSeparator);
// The same pieces, appended as strings.
void SplitAtByte(const std::string& strText, char chSeparator, std::vector<std::string>& pieces);

// Reads one integer at the start of the text (leading white space skipped, whatever follows the
// digits ignored) in radix 8, 16, or 10 for any other radix. False when no integer was read or it
// does not fit an int; nValue is then unchanged.
bool ParseInteger(const std::string& strText, int nRadix, int& nValue);
