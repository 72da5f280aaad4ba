// The colouring kate-syntax-highlighter gives a file with its Perl definition, read from its
// ANSI output with the format and context trace: for every line, its fragments (a start column,
// the definition's context and the format's name). Runs the program; knows nothing of our colours.
#pragma once
#include <string>
#include <vector>

struct KateFragment {
    int nColumn = 0;        // 0-based, in UTF-16 units of the line as the program decoded it
    std::string strContext; // the context the trace names (after the fragment's first character)
    std::string strFormat;  // "Normal Text", "String (interpolated)", ...
};

struct KateLine {
    int nColumns = 0;       // the line's length in UTF-16 units, as the program printed it
    std::vector<KateFragment> fragments;   // by column
};

// Runs kate-syntax-highlighter on the file (UTF-8 locale) and parses its trace into one KateLine
// per line of the file. False with a message when the program cannot run or its output cannot
// be read as a trace.
bool ReadKateTrace(const std::string& path, std::vector<KateLine>& lines, std::string& strError);
