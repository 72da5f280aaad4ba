// LaunchTool: starts an external tool's program without a shell and does not wait for it.
// The arguments arrive already split, so nothing in them can add arguments or run commands.
#pragma once
#include <string>
#include <vector>

// The error codes a launch reports; they choose the message shown to the user.
constexpr int ERROR_FILE_NOT_FOUND = 2;    // the program was not found
constexpr int ERROR_ACCESS_DENIED = 5;     // the program is not an executable file
constexpr int ERROR_GEN_FAILURE = 31;      // the system refused to start it
constexpr int ERROR_DIRECTORY = 267;       // the working directory is not a directory

// command: a path (with a '/', relative to the current directory) or a name looked up on PATH.
// directory: the working directory; empty = this program's current directory.
// Returns true and sets nError to 0 when the program was started; else false and the code.
bool LaunchTool(const std::string& command, const std::vector<std::string>& arguments,
                const std::string& directory, int& nError);
