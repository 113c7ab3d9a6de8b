/*
 * Forks children for code that must not run in the test's own process. The two run functions leave
 * the child through _exit with the body's result and collect it in waitForChild, while startChild
 * waits for one byte on a pipe and leaves the child to the caller. _exit skips the exit handlers
 * and buffered output inherited from the test.
 */
#include "tests/support/child_process.h"

#include <cerrno>
#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

int waitForChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runWithFileLimit(long bytes, const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(126);
        _exit(body());
    }
    return waitForChild(child);
}

int runChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
        _exit(body());
    return waitForChild(child);
}

pid_t startChild(const std::function<int(const std::function<void()>& ready)>& body)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        close(pipeEnds[0]);
        const int tell = pipeEnds[1];
        _exit(body([tell] {
            const char byte = 1;
            (void)!write(tell, &byte, 1);
        }));
    }
    // The parent must give up its own write end: otherwise a child that ends without calling ready
    // would leave the read below waiting forever instead of returning 0.
    close(pipeEnds[1]);
    char byte = 0;
    while (read(pipeEnds[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(pipeEnds[0]);
    return child;
}

} // namespace testing_support
