#include "tests/server/private_server.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef POSTGRES_BIN
#define POSTGRES_BIN "/usr/lib/postgresql/15/bin"
#endif

namespace server_test {

namespace {

constexpr const char* DATABASE = "adressen";
constexpr const char* OWNER = "adressen_admin";
constexpr const char* USER = "adressen_user";

std::string program(const char* name)
{
    return std::string(POSTGRES_BIN) + "/" + name;
}

// A port on 127.0.0.1 that nobody listens on just now.
int freePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

PrivateServer::PrivateServer(int connections) : connections_(connections)
{
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) {
            failure_ = "running as root, and there is no user \"nobody\" to run the server as";
            return;
        }
        user_ = nobody->pw_uid;
        group_ = nobody->pw_gid;
        changeUser_ = true;
    }
    if (!std::filesystem::exists(program("pg_ctl"))) {
        failure_ = "PostgreSQL's programs are not in " + std::string(POSTGRES_BIN) +
                   " (tools/setup.sh installs them)";
        return;
    }
    char folder[] = "/tmp/pgtestXXXXXX"; // short: the socket's path has a small limit
    if (!mkdtemp(folder)) {
        failure_ = "cannot make a temporary folder";
        return;
    }
    folder_ = folder;
    if (changeUser_ && chown(folder, user_, group_) != 0) {
        failure_ = "cannot give the temporary folder to the server's user";
        return;
    }
    if (initialise() && startOnFreePort()) {
        const std::string roles = std::string("CREATE ROLE ") + USER + " LOGIN";
        const std::string grants = std::string("ALTER DEFAULT PRIVILEGES FOR ROLE ") + OWNER +
                                   " IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " + USER +
                                   "; ALTER DEFAULT PRIVILEGES FOR ROLE " + OWNER +
                                   " IN SCHEMA public GRANT USAGE ON SEQUENCES TO " + USER;
        if (!runSql(roles) || !runSql(grants))
            failure_ = "cannot make the restricted role: " + readWhole(folder_ + "/psql.log");
    }
}

PrivateServer::~PrivateServer()
{
    stop();
    if (!folder_.empty() && !kept_) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool PrivateServer::initialise()
{
    const std::string log = folder_ + "/initdb.log";
    const int result = runAsServerUser(program("initdb"),
                                       {"-D", folder_ + "/data", "-U", OWNER, "--auth=trust", "-E", "UTF8",
                                        "--locale=C", "-N"},
                                       log);
    if (result != 0)
        failure_ = "initdb failed: " + readWhole(log);
    return result == 0;
}

bool PrivateServer::startOnFreePort()
{
    // Another test may take the port between the look and the start.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = freePort();
        if (port_ != 0 && start()) {
            failure_.clear();
            if (runSqlOn("postgres", std::string("CREATE DATABASE ") + DATABASE, nullptr))
                return true;
            failure_ = "cannot make the database: " + readWhole(folder_ + "/psql.log");
            return false;
        }
    }
    if (failure_.empty())
        failure_ = "the server does not start: " + readWhole(folder_ + "/server.log");
    return false;
}

bool PrivateServer::start()
{
    const std::string options = "-k " + folder_ + " -h 127.0.0.1 -p " + std::to_string(port_) +
                                " -c fsync=off -c full_page_writes=off"
                                " -c max_connections=" + std::to_string(connections_) + " -c shared_buffers=16MB";
    const int result = runAsServerUser(program("pg_ctl"),
                                       {"start", "-D", folder_ + "/data", "-w", "-t", "30", "-s", "-l",
                                        folder_ + "/server.log", "-o", options},
                                       folder_ + "/pg_ctl.log");
    if (result != 0) {
        failure_ = "pg_ctl start failed: " + readWhole(folder_ + "/server.log");
        return false;
    }
    running_ = true;
    startWatchdog();
    return true;
}

void PrivateServer::stop()
{
    if (running_)
        runAsServerUser(program("pg_ctl"), {"stop", "-D", folder_ + "/data", "-m", "fast", "-w", "-s"},
                        folder_ + "/pg_ctl.log");
    running_ = false;
    endWatchdog();
}

bool PrivateServer::stopImmediately()
{
    const int result = runAsServerUser(program("pg_ctl"),
                                       {"stop", "-D", folder_ + "/data", "-m", "immediate", "-w", "-s"},
                                       folder_ + "/pg_ctl.log");
    running_ = false;
    endWatchdog();
    return result == 0;
}

std::string PrivateServer::ownerLocation() const
{
    return ownerLocationOf(DATABASE);
}

std::string PrivateServer::ownerLocationOf(const std::string& database) const
{
    return "host=" + folder_ + " port=" + std::to_string(port_) + " dbname=" + database + " user=" + OWNER;
}

void PrivateServer::keepRunning()
{
    endWatchdog();
    running_ = false;
    kept_ = true;
}

std::string PrivateServer::userLocation() const
{
    return "host=127.0.0.1 port=" + std::to_string(port_) + " dbname=" + DATABASE + " user=" + USER;
}

std::string PrivateServer::userUri() const
{
    return std::string("postgresql://") + USER + "@127.0.0.1:" + std::to_string(port_) + "/" + DATABASE;
}

std::string PrivateServer::log() const
{
    return readWhole(folder_ + "/server.log");
}

bool PrivateServer::runSql(const std::string& sql, std::string* output) const
{
    return runSqlOn(DATABASE, sql, output);
}

bool PrivateServer::runSqlOn(const std::string& database, const std::string& sql, std::string* output) const
{
    const std::string log = folder_ + "/psql.log";
    std::filesystem::remove(log);
    const int result = runAsServerUser(program("psql"),
                                       {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", folder_, "-p",
                                        std::to_string(port_), "-U", OWNER, "-d", database, "-c", sql},
                                       log);
    if (output)
        *output = readWhole(log);
    return result == 0;
}

namespace {

// An application name that may stand in a statement as it is.
bool plainName(const std::string& application)
{
    for (char c : application)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

} // namespace

pid_t PrivateServer::backendOf(const std::string& application) const
{
    std::string output;
    if (!plainName(application) ||
        !runSql("SELECT pid FROM pg_stat_activity WHERE application_name = '" + application + "'", &output))
        return 0;
    return static_cast<pid_t>(std::atol(output.c_str()));
}

bool PrivateServer::waitsForALock(const std::string& application) const
{
    std::string output;
    return plainName(application) &&
           runSql("SELECT count(*) FROM pg_locks JOIN pg_stat_activity USING (pid) WHERE NOT granted"
                  " AND application_name = '" + application + "'",
                  &output) &&
           std::atol(output.c_str()) > 0;
}

int PrivateServer::runAsServerUser(const std::string& path, const std::vector<std::string>& arguments,
                                   const std::string& log) const
{
    // Everything the child needs is made before the fork: after it, only
    // calls that are safe in the child of a process with threads.
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0)
        return -1;
    if (changeUser_ && fchown(out, user_, group_) != 0) {
        close(out);
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (changeUser_ && (setgroups(1, &group_) != 0 || setgid(group_) != 0 || setuid(user_) != 0))
            _exit(126);
        const int in = open("/dev/null", O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir("/tmp") != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out);
    if (child < 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t PrivateServer::postmaster() const
{
    std::istringstream pidFile(readWhole(folder_ + "/data/postmaster.pid"));
    long pid = 0;
    pidFile >> pid;
    return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

void PrivateServer::startWatchdog()
{
    const pid_t postmaster = this->postmaster();
    if (postmaster <= 0)
        return;
    const std::string pid = std::to_string(postmaster);
    // Once the test process is gone: stop the server at once, wait for it
    // and take its folder away.
    std::string script = "kill -QUIT " + pid + " 2>/dev/null; for i in 1 2 3 4 5 6 7 8 9 10; do kill -0 " + pid +
                         " 2>/dev/null || break; sleep 0.5; done; rm -rf " + folder_;
    std::string shell = "/bin/sh";
    std::string dashC = "-c";
    char* argv[] = {shell.data(), dashC.data(), script.data(), nullptr};
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[1]);
        char byte = 0;
        ssize_t got = 0;
        while ((got = read(ends[0], &byte, 1)) < 0 && errno == EINTR) {
        }
        if (got == 1)
            _exit(0); // the test stopped the server itself
        execv(argv[0], argv);
        _exit(127);
    }
    close(ends[0]);
    if (child < 0) {
        close(ends[1]);
        return;
    }
    watchdog_ = child;
    watchdogPipe_ = ends[1];
}

void PrivateServer::endWatchdog()
{
    if (watchdog_ <= 0)
        return;
    const char byte = 1;
    (void)!write(watchdogPipe_, &byte, 1);
    close(watchdogPipe_);
    int status = 0;
    while (waitpid(watchdog_, &status, 0) < 0 && errno == EINTR) {
    }
    watchdog_ = 0;
    watchdogPipe_ = -1;
}

} // namespace server_test
