// The PostgreSQL server that the suites share when they run a second time
// against a server, for a whole test run:
//
//   test_server start FILE   starts it and writes where it is into FILE
//   test_server stop FILE    stops it and removes its folder and FILE
//
// The test runner runs these before the first and after the last test.
// A run that is killed never stops the server: a watcher process does,
// once the process that started the server (the test runner) is gone.

#include "tests/server/private_server.h"
#include "tests/support/suite_server.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::SuiteServerState;

// Enough for every test process of a run on 15 cores, each with the
// program's connections, another workstation's and the test's checks.
constexpr int CONNECTIONS = 300;

bool gone(const SuiteServerState& state)
{
    return kill(static_cast<pid_t>(state.postmaster), 0) != 0 ||
           !std::filesystem::exists(std::filesystem::path(state.folder) / "data" / "postmaster.pid");
}

bool waitUntilGone(const SuiteServerState& state, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!gone(state)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A process of its own session, away from the runner's output, that stops
// the server at once when `runner` has ended before the server was stopped.
void startWatcher(const SuiteServerState& state, pid_t runner)
{
    const std::string postmaster = std::to_string(state.postmaster);
    const std::string pidFile = state.folder + "/data/postmaster.pid";
    std::string script = "while kill -0 " + std::to_string(runner) + " 2>/dev/null && [ -e '" + pidFile +
                         "' ]; do sleep 0.5; done; [ -e '" + pidFile + "' ] && kill -QUIT " + postmaster +
                         " 2>/dev/null; for i in 1 2 3 4 5 6 7 8 9 10; do [ -e '" + pidFile +
                         "' ] || break; sleep 0.5; done; rm -rf '" + state.folder + "'";
    std::string shell = "/bin/sh";
    std::string dashC = "-c";
    char* argv[] = {shell.data(), dashC.data(), script.data(), nullptr};
    const pid_t child = fork();
    if (child == 0) {
        // Its own session: a Ctrl-C that ends the run does not end it.
        setsid();
        if (fork() != 0)
            _exit(0);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        for (int fd = 3; fd < 1024; ++fd)
            close(fd);
        execv(argv[0], argv);
        _exit(127);
    }
    if (child > 0)
        waitpid(child, nullptr, 0);
}

void stopServer(const SuiteServerState& state)
{
    // A fast shutdown ends the sessions still open; an immediate one if
    // that takes too long. A server that is gone is not signalled: its
    // process number may be another's by now.
    if (!gone(state)) {
        kill(static_cast<pid_t>(state.postmaster), SIGINT);
        if (!waitUntilGone(state, std::chrono::seconds(30))) {
            kill(static_cast<pid_t>(state.postmaster), SIGQUIT);
            waitUntilGone(state, std::chrono::seconds(10));
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(state.folder, ignored);
}

int stop(const std::filesystem::path& file)
{
    SuiteServerState state;
    if (testing_support::readSuiteServerState(file, state))
        stopServer(state);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return 0;
}

int start(const std::filesystem::path& file)
{
    // A server left by a run that was killed together with its watcher.
    stop(file);
    server_test::PrivateServer server(CONNECTIONS);
    if (!server.failure().empty()) {
        std::cerr << "test_server: " << server.failure() << '\n';
        return 1;
    }
    SuiteServerState state;
    state.location = server.ownerLocationOf(testing_support::DATABASE_MARK);
    // The database the private server makes, where the restricted role
    // may read and write the owner's tables.
    state.templateDatabase = "adressen";
    state.postmaster = server.postmaster();
    state.folder = server.folder();
    server.keepRunning();
    startWatcher(state, getppid());
    if (!testing_support::writeSuiteServerState(file, state)) {
        std::cerr << "test_server: cannot write " << file << '\n';
        stopServer(state);
        return 1;
    }
    std::cout << "test_server: " << state.location << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "start")
        return start(argv[2]);
    if (command == "stop")
        return stop(argv[2]);
    std::cerr << "usage: test_server start|stop FILE\n";
    return 2;
}
