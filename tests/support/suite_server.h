#pragma once
// The PostgreSQL server that the suites run on a second time, shared by
// every test process of a run: the test runner starts it once (the program
// test_server) and names its state file in ADRESSEN_TEST_SERVER. Each test
// process then keeps its address file in a database of its own, made from
// the server's template, where the program finds it as a user's does:
// through `location` in [file] of its configuration.

#include <filesystem>
#include <string>

namespace testing_support {

// Whether this run keeps the address files on the server.
bool onSuiteServer();

// The location of this process's own database: made at the first call and
// dropped when the process ends. Empty, with the reason in `failure`, when
// there is none.
std::string suiteDatabase(std::string* failure);

// Runs statements of constant text at a location as the server's owner:
// empty when they succeeded, else the server's reason.
std::string runAsOwner(const std::string& location, const std::string& sql);

// Writes the location into the configuration that a program started with
// this home folder (and no XDG_CONFIG_HOME) reads, or, with an empty home,
// the one that this process's environment names.
void writeLocationSetting(const std::string& location, const std::filesystem::path& home = {});

// The state file test_server writes, a line `name=value` for each: the
// owner's location with a mark in place of the database's name, the
// database that each test's is made from, the server's main process and
// its folder.
struct SuiteServerState {
    std::string location; // as "host=… dbname={database} user=…"
    std::string templateDatabase;
    long postmaster = 0;
    std::string folder;
};
inline constexpr const char* DATABASE_MARK = "{database}";
bool readSuiteServerState(const std::filesystem::path& file, SuiteServerState& state);
bool writeSuiteServerState(const std::filesystem::path& file, const SuiteServerState& state);
// The location with the mark replaced by a database's name.
std::string locationOf(const SuiteServerState& state, const std::string& database);

} // namespace testing_support
