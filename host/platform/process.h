#pragma once
// Process-wide set-up that only Windows needs: the console and COM. The Linux
// build keeps the terminal it inherited and has no COM.
namespace host::platform {

// Attaches to the parent's console; without one, opens a console of its own
// only when a debugger is present.
void prepareConsole();
// Opens a console and points standard output and standard error at it.
void attachConsole();

// COM for this thread, apartment-threaded. uninitializeCom only after a true.
bool initializeCom();
void uninitializeCom();

// Milliseconds since the process was created (Linux: to the 10 ms tick of the
// kernel's start time).
double millisecondsSinceProcessStart();

}  // namespace host::platform
