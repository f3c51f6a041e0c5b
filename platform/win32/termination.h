// What must be undone however the process ends: a display mode switched for full screen.
// Windows gives the desktop's mode back when a program ends in any way; here the program
// does it itself. A normal end undoes it on the way out (atexit); SIGTERM, SIGINT and SIGHUP
// are taken by the next turn of the message pump, which undoes it and then lets the signal
// end the process as it would have (the usual exit status); a crash undoes what it can
// before the crash ends the process.
#pragma once

#include <functional>

namespace win32 {

// Replaces what is to be undone; an empty function: nothing any more. The signal handlers
// are installed the first time something is given.
void UndoAtTermination(std::function<void()> undo);

// For the message pump: when a termination signal has come, undoes and ends the process.
void TakePendingTermination();

}  // namespace win32
