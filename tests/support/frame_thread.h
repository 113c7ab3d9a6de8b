#pragma once
// A procedure that opens the tests' plain frame and keeps it open until it
// is closed, for tests whose windows live inside a frame.

#include "runtime/threads/task.h"

namespace testing_support {

rt::Task<> frameThread();
// Whether the frame's procedure has ended.
bool frameEnded();

} // namespace testing_support
