// The tests of windows under a real window manager run on a virtual screen
// of their own, 1280 x 720, with openbox managing it: the decoration a
// window manager gives a window only after it is shown is what they test.
// Where Xvfb or openbox is not installed, the tests are skipped.

#include "tests/window_manager/window_manager.h"

#include <QApplication>
#include <QByteArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool managed = false;

// A program in a child process, with only the file descriptor it is given
// open beside the standard ones, and its output into another if asked.
pid_t startProgram(std::vector<std::string> arguments, int keepOpen, int output = -1)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    if (output >= 0)
        dup2(output, STDOUT_FILENO);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepOpen)
            close(fd);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// What the children write into the pipe, until it holds the text or the
// time is up.
std::string readUntil(int fd, const std::string& text, int milliseconds)
{
    std::string written;
    pollfd waiting{fd, POLLIN, 0};
    while (written.find(text) == std::string::npos && poll(&waiting, 1, milliseconds) > 0) {
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        written.append(buffer, static_cast<size_t>(got));
    }
    return written;
}

void stop(pid_t child)
{
    if (child <= 0)
        return;
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}

// A display of its own, Xvfb taking the first free one, so that parallel
// runs never meet; openbox on it, once it has said that it manages it.
// Its own messages go to the test's standard error.
struct ManagedScreen {
    pid_t server = 0;
    pid_t manager = 0;

    bool start()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("openbox").isEmpty())
            return false;
        int display[2];
        if (pipe(display) != 0)
            return false;
        server = startProgram({"Xvfb", "-displayfd", std::to_string(display[1]), "-nolisten", "tcp", "-screen", "0",
                               "1280x720x24"},
                              display[1]);
        close(display[1]);
        const std::string written = readUntil(display[0], "\n", 20000);
        close(display[0]);
        const std::string number = written.substr(0, written.find('\n'));
        if (number.empty())
            return false;
        qputenv("DISPLAY", QByteArray(":") + QByteArray::fromStdString(number));
        // openbox runs its start-up command once it manages the screen.
        int said[2];
        if (pipe(said) != 0)
            return false;
        manager = startProgram({"openbox", "--startup", "echo managing"}, -1, said[1]);
        close(said[1]);
        const bool managing = readUntil(said[0], "managing", 20000).find("managing") != std::string::npos;
        close(said[0]);
        return managing;
    }
    ~ManagedScreen()
    {
        stop(manager);
        stop(server);
    }
};

} // namespace

namespace testing_support {

bool underWindowManager()
{
    return managed;
}

} // namespace testing_support

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    ManagedScreen screen;
    if (!GTEST_FLAG_GET(list_tests))
        managed = screen.start();
    qputenv("QT_QPA_PLATFORM", managed ? "xcb" : "offscreen");
    // Settings the program keeps, and its one-instance lock, in folders of
    // this process, never the user's own.
    const QTemporaryDir config;
    const QTemporaryDir runtime;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // No session bus: the desktop's services are not what is tested, and
    // libdbus keeps what it read about one for the process's life.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    int result = 0;
    {
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
