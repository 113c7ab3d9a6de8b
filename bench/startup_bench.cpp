// The program's start measured from outside, as a user waits for it: from
// the fork of the process to the X server's notice that its first window
// is mapped, on a private Xvfb, beside a bare QMainWindow program (Qt
// Widgets alone) in the same run. Rounds are interleaved, the order of the
// two turned every round, and the end prints the medians side by side.
// Each start of the program has an empty runtime folder, as after a log-in,
// and the same working folder and address file as the rounds before; both
// programs find a session bus of their own, as on a desktop (where there is
// none, Qt tries to start one for the accessibility bridge at the first
// window shown, and that costs more than the rest of a start).
//
//   startup_bench                  # 41 rounds
//   startup_bench 101              # as many rounds
//   startup_bench 41 'env LD_PRELOAD=libpq.so.5 {bare}'   # more programs beside them

#include <xcb/xcb.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Program {
    std::string label;
    std::vector<std::string> command;
    std::vector<double> milliseconds;
};

[[noreturn]] void fail(const std::string& what)
{
    std::cerr << "startup_bench: " << what << '\n';
    std::exit(2);
}

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word == "{bare}" ? BARE_FRAME : word == "{program}" ? ADRESSEN : word);
    return out;
}

[[noreturn]] void execute(const std::vector<std::string>& command)
{
    std::vector<char*> arguments;
    for (const std::string& word : command)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    _exit(127);
}

// A server started for the run that says on a pipe where it listens: its
// first line, once it does (empty when it did not start).
struct Server {
    pid_t pid = -1;
    std::string line;

    // The command names the pipe's descriptor by "{fd}".
    explicit Server(std::vector<std::string> command)
    {
        int ready[2];
        if (pipe(ready) != 0)
            fail("no pipe");
        for (std::string& word : command)
            if (const std::size_t at = word.find("{fd}"); at != std::string::npos)
                word.replace(at, 4, std::to_string(ready[1]));
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            execute(command);
        }
        close(ready[1]);
        char text[512] = {};
        std::size_t got = 0;
        while (got < sizeof text - 1) {
            const ssize_t n = read(ready[0], text + got, sizeof text - 1 - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
            if (std::memchr(text, '\n', got))
                break;
        }
        close(ready[0]);
        line = std::string(text, std::strcspn(text, "\n"));
    }
    ~Server()
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

class MapWatch {
public:
    explicit MapWatch(const std::string& display)
    {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_))
            fail("cannot reach " + display);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_request_check(connection_, xcb_change_window_attributes_checked(connection_, root, XCB_CW_EVENT_MASK, &mask));
    }
    ~MapWatch() { xcb_disconnect(connection_); }

    // Waits for the next top-level window to be mapped (no window manager
    // runs, so the program's windows are the root's children); false when
    // the connection ends first.
    bool nextMap()
    {
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            if (mapped)
                return true;
        }
        return false;
    }
    // Forgets the notices of the windows of a program that has ended.
    void drain()
    {
        xcb_aux_sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

private:
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }
    xcb_connection_t* connection_;
};

struct Folders {
    fs::path top, home, work, runtime;

    Folders()
    {
        std::string pattern = (fs::temp_directory_path() / "startup_bench.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            fail("no temporary folder");
        top = pattern;
        home = top / "home";
        work = top / "work";
        runtime = top / "runtime";
        fs::create_directories(home);
        fs::create_directories(work);
    }
    ~Folders()
    {
        std::error_code ignored;
        fs::remove_all(top, ignored);
    }
    void freshRuntime() const
    {
        std::error_code ignored;
        fs::remove_all(runtime, ignored);
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
    }
};

struct Session {
    std::string display;
    std::string bus; // empty without one
};

double startToMap(const Program& program, const Folders& folders, const Session& session, MapWatch& watch)
{
    folders.freshRuntime();
    watch.drain();
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("DISPLAY", session.display.c_str(), 1);
        if (!session.bus.empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", session.bus.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("HOME", folders.home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folders.home / ".config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folders.runtime.c_str(), 1);
        if (chdir(folders.work.c_str()) != 0)
            _exit(126);
        execute(program.command);
    }
    if (!watch.nextMap())
        fail("the X server went away");
    const Clock::time_point mapped = Clock::now();
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return std::chrono::duration<double, std::milli>(mapped - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    std::vector<Program> programs = {{"bare QMainWindow", {BARE_FRAME}, {}}, {"adressen", {ADRESSEN}, {}}};
    for (int i = 2; i < argc; ++i)
        programs.push_back({argv[i], words(argv[i]), {}});

    const Folders folders;
    const Server screen({"Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
    if (screen.line.empty())
        fail("Xvfb did not start");
    const Server bus({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"});
    const Session session{":" + screen.line, bus.line};
    MapWatch watch(session.display);
    for (const Program& program : programs) // the first start makes the address file and warms the caches
        startToMap(program, folders, session, watch);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Program& program = programs[round % 2 ? programs.size() - 1 - i : i];
            program.milliseconds.push_back(startToMap(program, folders, session, watch));
        }
    }

    const double anchor = median(programs.front().milliseconds);
    std::printf("fork to the first window mapped, %d rounds interleaved, medians%s\n", rounds,
                session.bus.empty() ? " (no session bus: dbus-daemon did not start)" : "");
    for (const Program& program : programs)
        std::printf("  %-40s %7.2f ms  %5.2fx\n", program.label.c_str(), median(program.milliseconds),
                    median(program.milliseconds) / anchor);
    std::printf("target: adressen at most 1.30x the bare QMainWindow\n");
    return 0;
}
