// The texts of the debugger commands that the program leaves in Command for the debugger module,
// and the formats that take a 1-based line number. Part of the channel protocol: change the
// module's side with it.
// The protocol is specified in docs/protocol.md; a change to it updates that file too.
#pragma once
#include <string>

constexpr char DBG_EXEC_1[] = "c";                    // Go: continue
constexpr char DBG_EXEC_2[] = "s";                    // step into
constexpr char DBG_EXEC_3[] = "n";                    // step over
constexpr char DBG_EXEC_4[] = "r";                    // step out
constexpr char DBG_QUIT[] = "q";
constexpr char DBG_CMD_32818[] = "break";             // Break: stop at the next statement
constexpr char DBG_DELETE_ALL_BREAKPOINTS[] = "B *";
constexpr char DBG_SEND_SOURCE[] = "source";          // answered with SetLineCount, SetLineText
constexpr char DBG_UPDATE_WATCHES[] = "watches";      // answered by reading and writing Watches
constexpr char DBG_EVAL_PREFIX[] = "e ";              // + expression; the reply is its value
constexpr char DBG_CONSOLE_PREFIX[] = "x ";           // + statement; the reply names the output file
constexpr char DBG_CALL_STACK[] = "T";                // answered with ShowCallStack
constexpr char DEFAULT_CONDITION[] = "1";             // the condition of an unconditional breakpoint

// Run to line: "c N".
inline std::string ExecToLineCommand(int nLine) { return "c " + std::to_string(nLine); }
// Advance: "u N".
inline std::string AtLineCommand(int nLine) { return "u " + std::to_string(nLine); }
// "b N " + the condition.
inline std::string SetBreakpointCommand(int nLine, const std::string& strCondition)
{
    return "b " + std::to_string(nLine) + " " + strCondition;
}
// "B N".
inline std::string DeleteBreakpointCommand(int nLine) { return "B " + std::to_string(nLine); }
// "o die=D evaldie=E warn=W": where the debugger stops by itself (an uncaught die, a die inside
// eval, a warning); the reply is "ok".
inline std::string StopOptionsCommand(bool bDie, bool bEvalDie, bool bWarn)
{
    return std::string("o die=") + (bDie ? "1" : "0") + " evaldie=" + (bEvalDie ? "1" : "0")
         + " warn=" + (bWarn ? "1" : "0");
}
// The same + " fork=F" (protocol 2): whether a forked child gets a window of its own. A debugger
// speaking version 1 refuses the key, and with it the whole command.
inline std::string StopOptionsCommand(bool bDie, bool bEvalDie, bool bWarn, bool bFork)
{
    return StopOptionsCommand(bDie, bEvalDie, bWarn) + " fork=" + (bFork ? "1" : "0");
}
// "b? N": the reply starts with 0 when line N cannot take a breakpoint.
inline std::string CheckLineCommand(int nLine) { return "b? " + std::to_string(nLine); }

// Protocol version 2: the file forms. FILE is a full path, or Perl's name for a file the window
// cannot read, followed by a NUL byte (no file name holds one).
constexpr char DBG_LIST_FILES[] = "files";   // reply: NAME \x1f PATH \x1e per compiled file
// "b FILE\0N COND".
inline std::string SetFileBreakpointCommand(const std::string& strFile, int nLine,
                                            const std::string& strCondition)
{
    return "b " + strFile + '\0' + std::to_string(nLine) + " " + strCondition;
}
// "B FILE\0N".
inline std::string DeleteFileBreakpointCommand(const std::string& strFile, int nLine)
{
    return "B " + strFile + '\0' + std::to_string(nLine);
}
// "B FILE\0*": every breakpoint of the file.
inline std::string DeleteFileBreakpointsCommand(const std::string& strFile)
{
    return "B " + strFile + '\0' + "*";
}
// "source FILE": the lines of that file, as "source" gives the current one's.
inline std::string SendFileSourceCommand(const std::string& strFile) { return "source " + strFile; }

// True for the commands that let the script run: go, the steps, run to line and advance.
inline bool IsExecutionCommand(const std::string& strText)
{
    return strText == DBG_EXEC_1 || strText == DBG_EXEC_2 || strText == DBG_EXEC_3
        || strText == DBG_EXEC_4 || strText.rfind("c ", 0) == 0 || strText.rfind("u ", 0) == 0;
}
