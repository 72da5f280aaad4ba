// LaunchTool: starts an external tool's program without a shell and does not wait for it; when
// it ends, says how and with the end of what it printed. The arguments arrive already split, so
// nothing in them can add arguments or run commands.
#pragma once
#include <functional>
#include <string>
#include <vector>

class QObject;

// The error codes a launch reports; they choose the message shown to the user.
constexpr int ERROR_FILE_NOT_FOUND = 2;    // the program was not found
constexpr int ERROR_ACCESS_DENIED = 5;     // the program is not an executable file
constexpr int ERROR_GEN_FAILURE = 31;      // the system refused to start it
constexpr int ERROR_DIRECTORY = 267;       // the working directory is not a directory

// The most of a tool's output that is kept: the end of it.
constexpr long long kToolOutputLimit = 64 * 1024;

// How a started tool ended.
struct ToolEnd {
    bool bSignalled = false;   // ended by a signal
    int nStatus = 0;           // the exit status, or the signal's number when bSignalled
    std::string strOutput;     // what it wrote to stdout and stderr, in order; the last
    bool bOutputCut = false;   // kToolOutputLimit bytes when this is true
    bool Failed() const { return bSignalled || nStatus != 0; }
};
using ToolEndHandler = std::function<void(const ToolEnd&)>;

// command: a path (with a '/', relative to the current directory) or a name looked up on PATH.
// directory: the working directory; empty = this program's current directory.
// Returns true and sets nError to 0 when the program was started; else false and the code.
// The program reads from /dev/null; its stdout and stderr go to a file that has no name (so
// the program runs on unharmed when this one quits first). When it ends, fnEnded (if any) is
// called from the event loop, unless pContext (if any) has been destroyed by then.
bool LaunchTool(const std::string& command, const std::vector<std::string>& arguments,
                const std::string& directory, int& nError, ToolEndHandler fnEnded = nullptr,
                QObject* pContext = nullptr);
