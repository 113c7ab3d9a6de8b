#pragma once
// What other parts of the runtime do whenever a procedure thread stops
// running (it waits, or it has ended), without the scheduler knowing them:
// the file services end the read transaction its reads shared.

namespace rt::scheduler {

using StopHook = void (*)();

// Registers a hook; one registered already is not added again.
void whenThreadStops(StopHook hook);

// The scheduler calls it each time a procedure thread has stopped running.
void threadStopped();

// What a procedure thread leaves behind when it ends, however it ends
// (it returned, failed, or the program ended it while it waited).
using EndHook = void (*)(int thread);
void whenThreadEnds(EndHook hook);
void threadEnded(int thread);

} // namespace rt::scheduler
