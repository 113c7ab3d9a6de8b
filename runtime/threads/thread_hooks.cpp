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
    for (StopHook hook : hooks())
        hook();
}

} // namespace rt::scheduler
