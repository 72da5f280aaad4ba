// The message pump used while the program waits for the debugger: handles the pending events,
// runs the idle work and returns false once the application is quitting.
#pragma once
#include <functional>

// Handles all pending events (with bWait, first sleeps in the event loop until one arrives), then
// runs the idle handler twice (counts 0 and 1). Returns false when a quit has been requested;
// the quit still ends the main event loop.
bool PumpMessages(bool bWait = false);
// True once the application was asked to quit (a quit event was seen).
bool IsQuitting();
// The program's idle work (command-UI updates); called with counts 0 and 1.
void SetIdleHandler(std::function<void(int)> fn);
// Installs the watcher that notices quit requests; called once by the application at start-up.
void InstallQuitWatcher();
