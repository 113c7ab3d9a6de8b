/*
 * Gives a test its own cupsd. The constructor lays out a folder tree, writes the backend script
 * and both configuration files, spawns the daemon and polls until it is ready. Queues are then
 * made with the CUPS command line tools, which reach the daemon through its socket. A job passes
 * from the daemon to the backend script, which leaves it in the queue's folder, where documents()
 * finds it.
 */
#include "tests/reports/private_cups.h"

#include "tests/reports/pdf_reading.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace report_testing {

namespace fs = std::filesystem;

namespace {
void write(const fs::path& path, const std::string& text, fs::perms permissions)
{
    std::ofstream(path) << text;
    fs::permissions(path, permissions);
}

const fs::perms OPEN_TO_ALL = fs::perms::all;
const fs::perms EXECUTABLE = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
const fs::perms READABLE = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read;

// Keeps the job's document, whatever it is, in the folder the device names.
const char* const BACKEND = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'file keep "Unknown" "Documents kept as files"'; exit 0; fi
out="${DEVICE_URI#keep:}/job-$1.pdf"
if [ -n "$6" ]; then cp "$6" "$out.part" || exit 1; else cat > "$out.part" || exit 1; fi
mv "$out.part" "$out"
)";
} // namespace

PrivateCups::PrivateCups(const fs::path& folder) : folder_(folder / "cups"), socket_(folder_ / "cups.sock")
{
    for (const char* sub : {"spool", "tmp", "cache", "state", "log", "queues", "bin/backend"})
        fs::create_directories(folder_ / sub);
    // The backend may run as the print system's own user.
    fs::permissions(folder_ / "queues", OPEN_TO_ALL);
    fs::permissions(folder_ / "tmp", OPEN_TO_ALL);
    // ServerBin points at this tree, so the system's other programs are linked in beside the
    // test's own backend directory. Making a link that already exists throws, so each instance
    // needs a fresh folder.
    for (const char* part : {"filter", "daemon", "cgi-bin", "driver", "monitor", "notifier"})
        fs::create_directory_symlink(fs::path("/usr/lib/cups") / part, folder_ / "bin" / part);
    // For job 7 on device keep:/t/queues/A the script fills /t/queues/A/job-7.pdf.part and renames
    // it when complete, so a search for .pdf files never meets half a document.
    write(folder_ / "bin/backend/keep", BACKEND, EXECUTABLE);
    const std::string root = folder_.string();
    write(folder_ / "cupsd.conf",
          "Listen " + socket_.string() + "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n",
          READABLE);
    write(folder_ / "cups-files.conf",
          "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nTempDir " + root + "/tmp\nCacheDir " + root +
              "/cache\nStateDir " + root + "/state\nErrorLog " + root + "/log/error_log\nAccessLog " + root +
              "/log/access_log\nPageLog " + root + "/log/page_log\nPrintcap " + root +
              "/printcap\nServerBin " + root + "/bin\nDataDir /usr/share/cups\n",
          READABLE);

    const std::string files = (folder_ / "cups-files.conf").string();
    const std::string config = (folder_ / "cupsd.conf").string();
    // -f keeps the daemon in the foreground, so the spawned pid is the daemon itself and the
    // destructor can stop it.
    std::vector<std::string> arguments = {"/usr/sbin/cupsd", "-f", "-c", config, "-s", files};
    std::vector<char*> argv;
    // The pointers lead into the strings, so the vector must be complete before this loop and
    // unchanged until the spawn.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&cupsd_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        cupsd_ = -1;
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // After ten seconds running_ simply stays false; the destructor stops the daemon even then.
    while (clock.elapsed() < 10000) {
        if (fs::exists(socket_) && admin("-r") ) {
            running_ = true;
            break;
        }
        QThread::msleep(50);
    }
}

PrivateCups::~PrivateCups()
{
    if (cupsd_ > 0) {
        kill(cupsd_, SIGTERM);
        int status = 0;
        // Reaps the child, and makes sure the daemon is gone before its folder can be removed.
        waitpid(cupsd_, &status, 0);
    }
}

// Puts the server option right after the program name: "cupsreject A" runs as cupsreject -h
// 'socket' A. Except for "-r", the arguments need a space after that name.
bool PrivateCups::admin(const std::string& arguments) const
{
    const std::string server = "-h '" + socket_.string() + "' ";
    std::string command;
    if (arguments == "-r")
        command = "lpstat " + server + "-r";
    else
        command = arguments.substr(0, arguments.find(' ')) + " " + server + arguments.substr(arguments.find(' ') + 1);
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// In the lpadmin call -E must follow -p, where it enables the queue and lets it accept jobs; ahead
// of -p it would ask for encryption.
bool PrivateCups::addQueue(const std::string& name, bool makeDefault)
{
    const fs::path out = folder_ / "queues" / name;
    fs::create_directories(out);
    fs::permissions(out, OPEN_TO_ALL);
    // A raw queue: the document reaches the backend as the program sent it.
    if (!admin("lpadmin -p " + name + " -E -v keep:" + out.string() + " -m raw"))
        return false;
    return !makeDefault || admin("lpadmin -d " + name);
}

bool PrivateCups::refuseJobs(const std::string& name)
{
    return admin("cupsreject " + name);
}

// Empty for an unknown queue. The order is the directory's, not that of the jobs.
std::vector<fs::path> PrivateCups::documents(const std::string& name) const
{
    std::vector<fs::path> found;
    const fs::path out = folder_ / "queues" / name;
    if (fs::exists(out))
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.path().extension() == ".pdf")
                found.push_back(entry.path());
    return found;
}

std::string PrivateCups::log() const
{
    std::ifstream in(folder_ / "log/error_log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace report_testing
