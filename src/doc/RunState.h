// RunState: what the script of a debug run is doing, as the window shows it at every moment.
// The document moves between the states as the debugger takes commands and reports stops.
#pragma once

enum class RunState {
    Starting,       // the channel is open and no stop has been reported yet
    Stopped,        // the debugger stands at a line and takes commands
    Running,        // an execution command was taken and no stop has come since
    Ended,          // the program has ended; values can still be read
    Disconnected,   // the debugger has gone (released the document, or the channel broke)
};
