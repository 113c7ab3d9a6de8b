#pragma once
// Code run in a child process of the test, for what must not happen to the
// test itself: a disk that fills up, a kill in the middle of a write.

#include <functional>

#include <sys/types.h>

namespace testing_support {

// Runs `body` in a child process in which no file can grow past `bytes`,
// as on a disk that is full: SIGXFSZ is ignored, so a write past the limit
// fails (EFBIG) instead of killing the child. The child's exit code is
// body's result; -1 when it did not end by itself.
int runWithFileLimit(long bytes, const std::function<int()>& body);

// Runs `body` in a child process; its exit code as runWithFileLimit's.
int runChild(const std::function<int()>& body);

// Starts `body` in a child process and returns its id once the child has
// called the `ready` it is given (or ended); the caller kills or waits for it.
pid_t startChild(const std::function<int(const std::function<void()>& ready)>& body);

// Waits for a child; its exit code, or -1 when a signal ended it.
int waitForChild(pid_t child);

} // namespace testing_support
