// Another workstation on the address file, for tests that need a second
// process. It works through the same file services as the program.
//
//   workstation <folder> add NAME [ZUSATZ STRASSE PLZ ORT]
//   workstation <folder> change NAME FIELD VALUE   (the first record with that name)
//   workstation <folder> delete NAME               (the first record with that name)
//   workstation <folder> lock MILLISECONDS [told]  (holds an exclusive write lock that long)
//                                                  (on a server: the table's strongest lock)
//   workstation <folder> read MILLISECONDS [told]  (holds a read transaction that long)
//   workstation <folder> list                      (the records in key order, fields between '|')
//
// With "told" after the milliseconds, a lock or read ends early when a line
// arrives on standard input or it closes.
//
// Exit code 0 on success; 1 with a message on standard error on failure.

#include "data/adr.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/keyed_file.h"
#include "runtime/files/server/server_files.h"
#include "runtime/files/server/table_sql.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

using data::ADR;

struct Failure {
    std::string message;
};

// Fails with the file services' error description when the last operation failed.
void check(const std::string& what)
{
    if (rt::errorCode() == 0)
        return;
    std::string message = what + ": " + rt::errorText() + " (" + std::to_string(rt::errorCode()) + ")";
    if (rt::errorCode() == rt::error::DRIVER_ERROR)
        message += " " + rt::driverErrorText() + " (" + rt::driverErrorCode() + ")";
    throw Failure{message};
}

void openAddressFile(bool createMissing)
{
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    if (createMissing && rt::errorCode() == rt::error::FILE_NOT_FOUND) {
        rt::createFile(ADR);
        // 5: another workstation has made it meanwhile; that one is opened.
        if (rt::errorCode() != rt::error::ACCESS_DENIED)
            check("create " + rt::fileName(ADR));
        rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    }
    check("open " + rt::fileName(ADR));
}

// Makes the first record with exactly this name current.
void findFirst(const std::string& name)
{
    ADR->clear();
    ADR->NAME = name;
    rt::setToKey(ADR.KEY_NAME);
    for (rt::readNext(ADR); rt::errorCode() == 0; rt::readNext(ADR)) {
        if (rt::files::compareKeyText(ADR->NAME.clip(), name) != 0)
            break;
        if (ADR->NAME == name)
            return;
    }
    throw Failure{"no record named " + name};
}

int fieldNumber(const std::string& field)
{
    for (size_t index = 0; index < ADR.fields.size(); ++index) {
        if (ADR.fields[index].label == "ADR:" + field)
            return static_cast<int>(index);
    }
    throw Failure{"no field " + field};
}

void add(const std::vector<std::string>& values)
{
    openAddressFile(true);
    ADR->clear();
    for (size_t index = 0; index < values.size() && index < 5; ++index)
        ADR->field(static_cast<int>(index)) = values[index];
    rt::addRecord(ADR);
    check("add");
}

void change(const std::string& name, const std::string& field, const std::string& value)
{
    const int number = fieldNumber(field);
    openAddressFile(false);
    findFirst(name);
    ADR->field(number) = value;
    rt::rewriteRecord(ADR);
    check("change");
}

void remove(const std::string& name)
{
    openAddressFile(false);
    findFirst(name);
    rt::deleteRecord(ADR);
    check("delete");
}

void list()
{
    openAddressFile(false);
    rt::setToStart(ADR.KEY_NAME);
    check("list");
    for (rt::readNext(ADR); rt::errorCode() == 0; rt::readNext(ADR)) {
        std::cout << ADR->NAME.clip() << '|' << ADR->ZUSATZ.clip() << '|' << ADR->STRASSE.clip() << '|'
                  << ADR->PLZ.clip() << '|' << ADR->ORT.clip() << '\n';
    }
    if (rt::errorCode() != rt::error::RECORD_NOT_AVAILABLE)
        check("list");
}

bool endWhenTold = false;

// Waits that long, or, when told to listen, until the test writes a line or
// closes our input, which is how it lets go of what we hold.
void holdUntilToldOrAfter(int milliseconds)
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    poll(&input, endWhenTold ? 1 : 0, milliseconds);
}

// Holds SQLite's own lock below the file services, which take none that
// outlasts an operation: `begin` takes it, it is held that long, and
// `end` lets it go. `said` tells the test it is held.
void holdLock(const char* command, const char* begin, const char* end, const char* said, int milliseconds)
{
    const std::string path = rt::fileName(ADR);
    if (!std::filesystem::exists(path))
        throw Failure{std::string(command) + ": no file " + path};
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    rt::files::registerKeyCollation(db);
    sqlite3_busy_timeout(db, 5000);
    if (!opened || sqlite3_exec(db, begin, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string message = std::string(command) + ": " + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        throw Failure{message};
    }
    std::cout << said << std::endl;
    holdUntilToldOrAfter(milliseconds);
    sqlite3_exec(db, end, nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

// On a server, the same: a transaction that `begin` starts, held that long.
// The lock of `lock` is the one a writing workstation's transaction holds,
// and the address table's strongest besides, which keeps every other
// workstation's reads and writes waiting, as SQLite's exclusive lock on
// the file does; the read of `read` keeps nobody waiting there.
void holdServerLock(const char* command, const char* begin, const char* said, int milliseconds)
{
    PGconn* connection = PQconnectdb(rt::files::server::configuredLocation().c_str());
    PGresult* result = PQexec(connection, begin);
    const bool held = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    if (!held) {
        const std::string message = std::string(command) + ": " + PQerrorMessage(connection);
        PQfinish(connection);
        throw Failure{message};
    }
    std::cout << said << std::endl;
    holdUntilToldOrAfter(milliseconds);
    // Ended here rather than by the connection's close, which the server
    // notices in its own time: once the rollback is answered, the lock is gone.
    PQclear(PQexec(connection, "ROLLBACK"));
    PQfinish(connection);
}

std::string writingLock()
{
    const auto names = rt::files::server::namesOf(rt::files::server::layoutOf(ADR));
    return "BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(names.lock) + "); LOCK TABLE " + names.table +
           " IN ACCESS EXCLUSIVE MODE";
}

void run(const std::vector<std::string>& given)
{
    std::vector<std::string> args = given;
    if ((args[0] == "lock" || args[0] == "read") && args.size() == 3 && args[2] == "told") {
        endWhenTold = true;
        args.pop_back();
    }
    const std::string& command = args[0];
    const bool onServer = rt::isServerLocation(rt::files::server::configuredLocation());
    if (command == "add" && args.size() >= 2 && args.size() <= 6)
        add({args.begin() + 1, args.end()});
    else if (command == "change" && args.size() == 4)
        change(args[1], args[2], args[3]);
    else if (command == "delete" && args.size() == 2)
        remove(args[1]);
    else if (command == "lock" && args.size() == 2 && onServer)
        holdServerLock("lock", writingLock().c_str(), "locked", std::stoi(args[1]));
    else if (command == "read" && args.size() == 2 && onServer)
        holdServerLock("read", "BEGIN; SELECT count(*) FROM adressen", "reading", std::stoi(args[1]));
    else if (command == "lock" && args.size() == 2)
        // The exclusive lock, as a workstation writing holds it.
        holdLock("lock", "BEGIN EXCLUSIVE", "ROLLBACK", "locked", std::stoi(args[1]));
    else if (command == "read" && args.size() == 2)
        // A read transaction kept open, as a slow reader keeps it: no
        // writer can commit meanwhile.
        holdLock("read", "BEGIN; SELECT count(*) FROM ADRESSEN", "COMMIT", "reading", std::stoi(args[1]));
    else if (command == "list" && args.size() == 1)
        list();
    else
        throw Failure{"unknown command or wrong arguments: " + command};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: workstation <folder> add|change|delete|lock|read|list [args]\n";
        return 1;
    }
    try {
        std::filesystem::current_path(argv[1]);
        run(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const Failure& failure) {
        std::cerr << "workstation: " << failure.message << '\n';
        return 1;
    } catch (const std::exception& failure) {
        std::cerr << "workstation: " << failure.what() << '\n';
        return 1;
    }
    rt::closeFile(ADR);
    return 0;
}
