/*
 * Looks through a window's queue for a pending event that matches both kind and control, and
 * leaves the queue as it was.
 */
#include "runtime/windows/window_pending.h"

#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"

#include <algorithm>

namespace rt {

bool eventWaiting(Window& window, Event event, int equate)
{
    const auto& queue = window.impl().queue;
    return std::any_of(queue.begin(), queue.end(), [&](const WindowImpl::Pending& pending) {
        return pending.event == event && pending.equate == equate;
    });
}

} // namespace rt
