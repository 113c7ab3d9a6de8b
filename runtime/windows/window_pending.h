#pragma once
// For a procedure that runs straight through without an event loop while
// its window is open: whether the user has asked for something meanwhile.

#include "runtime/windows/events.h"

namespace rt {

class Window;

// Whether an event of this kind on this control waits in the window's queue.
bool eventWaiting(Window& window, Event event, int equate = 0);

} // namespace rt
