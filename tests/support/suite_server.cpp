/*
 * Gives a test process a PostgreSQL database of its own and carries the shared server's details
 * between processes in a state file. The first call of suiteDatabase reads that file, builds the
 * owner's location from it and copies the template database; the destructor of the static object
 * drops the copy at exit. Statements go through runAsOwner, which connects anew for each call.
 * Failures travel as text, and an empty text means success.
 */
#include "tests/support/suite_server.h"

#include <QSettings>
#include <QString>

#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include <unistd.h>

namespace testing_support {

namespace {

constexpr const char* STATE_VARIABLE = "ADRESSEN_TEST_SERVER";

} // namespace

std::string runAsOwner(const std::string& location, const std::string& sql)
{
    // The additions have the form key=value, so the location must be such a string too, not a URI.
    // A statement that waits more than 5000 ms for a lock ends with an error instead of holding up
    // the test.
    PGconn* connection = PQconnectdb((location + " connect_timeout=10 options='-c lock_timeout=5000'").c_str());
    std::string failure;
    if (PQstatus(connection) != CONNECTION_OK) {
        // Copied into the string here, because libpq's message goes with the connection at
        // PQfinish.
        failure = PQerrorMessage(connection);
    } else {
        PGresult* result = PQexec(connection, sql.c_str());
        if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK)
            failure = PQresultErrorMessage(result);
        PQclear(result);
    }
    // libpq wants this call after a failed connection as well, to free the object.
    PQfinish(connection);
    return failure;
}

namespace {

// The database of this process, dropped when the process ends (a process
// that is killed leaves it to the end of the run, when the server goes).
class SuiteDatabase {
public:
    SuiteDatabase()
    {
        const char* file = std::getenv(STATE_VARIABLE);
        SuiteServerState state;
        if (!file || !*file || !readSuiteServerState(file, state)) {
            failure_ = std::string("no server runs for the suites (") + STATE_VARIABLE +
                       " names none: ctest starts it, or test_server start FILE)";
            return;
        }
        // PostgreSQL cannot drop the database that a connection is using, so creating and dropping
        // go through another one.
        admin_ = locationOf(state, "postgres");
        // Digits only: the name goes into the statement as it is.
        std::random_device random;
        // The process number keeps running processes apart, the random part one left over under
        // the same number: process 4321 with 17 gets suite_4321_17.
        name_ = "suite_" + std::to_string(getpid()) + "_" + std::to_string(random() % 1000000);
        // A copy of the template's files, which is quicker than through
        // the server's log for a database this small.
        failure_ = runAsOwner(admin_, "CREATE DATABASE " + name_ + " TEMPLATE " + state.templateDatabase +
                                          " STRATEGY FILE_COPY");
        // Set only on success: the destructor takes an empty location to mean that there is
        // nothing to drop.
        if (failure_.empty())
            location_ = locationOf(state, name_);
        else
            failure_ = "cannot make the test's database: " + failure_;
    }
    ~SuiteDatabase()
    {
        // The program's own connections may still be open.
        if (!location_.empty())
            runAsOwner(admin_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    SuiteDatabase(const SuiteDatabase&) = delete;
    SuiteDatabase& operator=(const SuiteDatabase&) = delete;

    const std::string& location() const { return location_; }
    const std::string& failure() const { return failure_; }

private:
    std::string admin_;
    std::string name_;
    std::string location_;
    std::string failure_;
};

} // namespace

bool onSuiteServer()
{
    const char* file = std::getenv(STATE_VARIABLE);
    return file && *file;
}

std::string suiteDatabase(std::string* failure)
{
    // Built once, at the first call. A failure is kept as well, so later calls report the same
    // reason without another attempt.
    static const SuiteDatabase database;
    if (failure)
        *failure = database.failure();
    return database.location();
}

void writeLocationSetting(const std::string& location, const std::filesystem::path& home)
{
    std::filesystem::path config = home / ".config";
    if (home.empty()) {
        const char* named = std::getenv("XDG_CONFIG_HOME");
        config = named && *named ? std::filesystem::path(named)
                                 : std::filesystem::path(std::getenv("HOME")) / ".config";
    }
    QSettings settings(QString::fromStdString((config / "adressen" / "adressen.conf").string()),
                       QSettings::IniFormat);
    settings.setValue("file/location", QString::fromStdString(location));
    settings.sync();
}

bool readSuiteServerState(const std::filesystem::path& file, SuiteServerState& state)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // Split at the first sign only, since a location holds more of them: "location=host=/tmp
        // dbname={database}" gives the value "host=/tmp dbname={database}".
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (name == "location")
            state.location = value;
        else if (name == "template")
            state.templateDatabase = value;
        else if (name == "postmaster")
            state.postmaster = std::atol(value.c_str());
        else if (name == "folder")
            state.folder = value;
    }
    // Lines may come in any order, but all four values must be there. A process number that is not
    // numeric becomes 0 and is refused here.
    return !state.location.empty() && !state.templateDatabase.empty() && state.postmaster > 0 &&
           !state.folder.empty();
}

bool writeSuiteServerState(const std::filesystem::path& file, const SuiteServerState& state)
{
    // Whole or not at all: a test that reads it meanwhile finds no half.
    const std::filesystem::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "location=" << state.location << "\ntemplate=" << state.templateDatabase
            << "\npostmaster=" << state.postmaster << "\nfolder=" << state.folder << "\n";
        // Flushed before the check, so that an error in writing buffered text is noticed; the
        // block then closes the file before it is renamed.
        out.flush();
        if (!out)
            return false;
    }
    std::error_code failed;
    std::filesystem::rename(temporary, file, failed);
    return !failed;
}

std::string locationOf(const SuiteServerState& state, const std::string& database)
{
    std::string location = state.location;
    const auto mark = location.find(DATABASE_MARK);
    // Only the first mark is replaced; a location without one comes back unchanged.
    if (mark != std::string::npos)
        location.replace(mark, std::string(DATABASE_MARK).size(), database);
    return location;
}

} // namespace testing_support
