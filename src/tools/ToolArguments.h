// Argument macros of the external tools: facts about the active script replace the seven macro
// names inside a tool's arguments. The argument line is split into arguments before any macro
// is expanded, so a value with spaces, quotes or ';' stays inside its argument.
#pragma once
#include <string>
#include <vector>

// What the document knows about the active script when a tool runs.
struct ToolScriptFacts {
    std::string strPath;            // full path of the script file; empty: none
    std::string strBaseDirectory;   // the directory the debugger set for the document
    int nLine = 0;                  // the script pane's current line, one-based; 0: none
    std::string strLineText;        // that line's text; empty when there is none
};

// Replaces the macros in text, one macro after another over the whole text in the order file
// path, file directory, file name, file extension, base directory, line number, line text.
// Names match in any letter case. Each value is a replacement template: "$0" in it becomes the
// macro name as written, "$1".."$9" become empty.
void ExpandToolMacros(std::string& text, const ToolScriptFacts& facts);

// The argument line split as QProcess::splitCommand splits it (blanks separate, double quotes
// group, """ inside quotes is one quote), then each argument expanded with ExpandToolMacros.
std::vector<std::string> ExpandToolArguments(const std::string& arguments, const ToolScriptFacts& facts);
