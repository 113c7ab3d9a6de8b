#pragma once
// A PostgreSQL server of the test's own: a cluster made with initdb in a
// temporary folder, listening on a Unix socket in that folder and on a
// 127.0.0.1 port found free, with the database "adressen", its owner
// "adressen_admin" and the program's restricted role "adressen_user", who
// may only read and write the tables the owner makes (and use their
// sequences). The server runs as an unprivileged user: as root (as in CI)
// as "nobody", since the server refuses to run as root. It is stopped when
// the object goes, and by a watchdog process should the test process die
// without that (a crash, a kill at a time-out).

#include <string>
#include <vector>

#include <sys/types.h>

namespace server_test {

class PrivateServer {
public:
    // Starts the server for this many connections at once; see failure().
    explicit PrivateServer(int connections = 40);
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Empty when the server runs; else why it could not be started.
    const std::string& failure() const { return failure_; }

    // Locations as the program takes them: the owner's over the socket, the
    // restricted role's over TCP, as a key/value string and as a URI.
    std::string ownerLocation() const;
    std::string ownerLocationOf(const std::string& database) const;
    std::string userLocation() const;
    std::string userUri() const;
    int port() const { return port_; }

    // Runs SQL as the owner through psql; true when it succeeded. Its
    // output (unaligned, tuples only) goes to `output` when given.
    bool runSql(const std::string& sql, std::string* output = nullptr) const;

    // What the server has logged: its failures, each with its statement.
    std::string log() const;

    // Stops the server at once, as a crash or a pulled cable would, and
    // starts it again; true when it runs again.
    bool stopImmediately();
    bool start();
    // The id of the server process that serves the connection whose
    // application_name is `application`, or 0.
    pid_t backendOf(const std::string& application) const;
    // Whether that connection waits for a lock that another holds.
    bool waitsForALock(const std::string& application) const;

    // Leaves the server running when this object goes, for a run of many
    // test processes; whoever keeps it stops it and removes folder().
    void keepRunning();
    const std::string& folder() const { return folder_; }
    // The server's main process, or 0.
    pid_t postmaster() const;

    // ... in another database of the server.
    bool runSqlOn(const std::string& database, const std::string& sql, std::string* output = nullptr) const;

private:
    bool initialise();
    bool startOnFreePort();
    void stop();
    void startWatchdog();
    void endWatchdog();
    int runAsServerUser(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& log) const;

    std::string folder_;
    std::string failure_;
    int port_ = 0;
    int connections_ = 40;
    bool running_ = false;
    uid_t user_ = 0;
    gid_t group_ = 0;
    bool changeUser_ = false;
    bool kept_ = false;
    pid_t watchdog_ = 0;
    int watchdogPipe_ = -1;
};

} // namespace server_test
