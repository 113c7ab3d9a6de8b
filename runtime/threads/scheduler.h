#pragma once
// The scheduler's side of procedure threads, for the runtime's own use.

#include "runtime/threads/threads.h"

#include <coroutine>
#include <string>

namespace rt::scheduler {

// The procedure thread that runs now; 0 outside every procedure thread.
int currentThread();

// Resumes a waiting coroutine of a thread from the top of the event loop.
// Nothing happens when the thread has ended meanwhile or the program stops.
void resumeLater(int thread, std::coroutine_handle<> waiting);

// Starts the program's first procedure thread. The program ends when it
// returns (exit code 0) or when a program stop has been shown.
void beginProgram(Procedure main);
bool programEnded();
int exitCode();
// Ends every procedure thread that is left and forgets the program.
void endProgram();

} // namespace rt::scheduler
