/*
 * Keeps two lists of plain function pointers, one for a thread that stops running and one for a
 * thread that ends, and calls them in order of registration. Entries are not removed, so a hook
 * must stay callable until exit.
 */
#include "runtime/threads/thread_hooks.h"

#include <algorithm>
#include <vector>

namespace rt::scheduler {

namespace {
std::vector<StopHook>& hooks()
{
    // Never destroyed: a thread may stop while static objects go at exit.
    static auto* const registered = new std::vector<StopHook>;
    return *registered;
}
} // namespace

void whenThreadStops(StopHook hook)
{
    if (std::find(hooks().begin(), hooks().end(), hook) == hooks().end())
        hooks().push_back(hook);
}

void threadStopped()
{
    // A hook must not register another here: growing the vector would invalidate this loop.
    for (StopHook hook : hooks())
        hook();
}

namespace {
std::vector<EndHook>& endHooks()
{
    static auto* const registered = new std::vector<EndHook>;
    return *registered;
}
} // namespace

void whenThreadEnds(EndHook hook)
{
    if (std::find(endHooks().begin(), endHooks().end(), hook) == endHooks().end())
        endHooks().push_back(hook);
}

void threadEnded(int thread)
{
    for (EndHook hook : endHooks())
        hook(thread);
}

} // namespace rt::scheduler
