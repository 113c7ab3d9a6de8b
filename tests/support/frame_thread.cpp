/*
 * Runs the tests' frame as a coroutine and records its end in a file-wide flag, reset at each
 * start, that frameEnded reads.
 */
#include "tests/support/frame_thread.h"

#include "runtime/windows/window.h"
#include "tests/support/test_frame.h"

namespace testing_support {

namespace {
const rt::WindowDefinition FRAME = frameDefinition();
bool ended = false;
} // namespace

rt::Task<> frameThread()
{
    ended = false;
    rt::Window frame(FRAME);
    frame.open();
    while (co_await frame.accept()) {
    }
    frame.close();
    ended = true;
}

bool frameEnded()
{
    return ended;
}

} // namespace testing_support
