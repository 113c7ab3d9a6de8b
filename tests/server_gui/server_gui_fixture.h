#pragma once
// The program's windows on an address file kept on a private PostgreSQL
// server: the browse, form and report fixtures with the server started
// once for the test process (each test runs in a process of its own) and
// the address file pointed at it as a workstation's location points it.

#include "data/adr.h"
#include "tests/server/private_server.h"

#include <QMessageBox>
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace server_gui {

// Long enough for a call that waits for the server's bound, and more.
constexpr int PATIENCE = 20000;

// The private server of this test process, started at the first call.
server_test::PrivateServer& server();

// The address table made on the server by its owner, holding these
// addresses; the program's address file then points at it as the
// restricted role, over TCP, its connection named `application` so that
// a test can find the server process that serves it.
void putAddressesOnServer(const std::vector<data::AdrRecord>& records, const std::string& application = "adressen");

// What the server holds, in key order: the five fields between '|'.
std::vector<std::string> storedOnServer();
std::string storedLine(const data::AdrRecord& record);

// Waits up to PATIENCE for a message box whose text holds `containing`
// (any box when empty); nullptr when none came.
QMessageBox* boxSaying(const std::string& containing);

// How long something took, for the test's outcome (never asserted on).
class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// A test's outcome for the log: what was shown and how long it took.
void noteOutcome(const std::string& what, const std::string& detail);

// How the server goes away under a workstation's connection, and comes
// back: stopped hard, then started again; or its process that serves the
// connection named `application` stalled, then let go on.
struct Fault {
    const char* name;
    bool (*fail)(const std::string& application);
    bool (*recover)();
};
extern const Fault STOPPED_HARD;
extern const Fault STALLED;
inline void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}
// Lets a stalled server process go on, if there is one: the server cannot
// stop while it waits.
void resumeStalled();

// A fixture of the browse, form or report tests, on the server.
template <class Base>
class OnServer : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        ASSERT_EQ(server().failure(), "") << "the private server did not start";
        ASSERT_TRUE(server().runSql("DROP TABLE IF EXISTS adressen, adressen_order"));
    }
    void TearDown() override
    {
        resumeStalled();
        Base::TearDown();
    }
};

} // namespace server_gui
