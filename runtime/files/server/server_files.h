#pragma once
// The keyed-file services for a file kept on a PostgreSQL server: the
// same operations, with the same meaning, error codes and positions as
// for a file of our own on disk. The services hand a file's operations
// here when its location is a server's (isServerLocation); nothing above
// the services knows which engine serves a file.
//
// Reads in key order fetch a page ahead in one statement and serve the
// reads that follow from it, as long as they belong together: the page is
// dropped when its procedure thread stops running, when this program
// writes, and 50 ms after it was fetched.

#include "runtime/files/keyed_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt::files::server {

// A PostgreSQL connection URI ("postgresql://host/db", "postgres://…") or a
// key/value string ("service=adressen", "host=… dbname=…").
bool isServerLocation(std::string_view location);
// Whether a file is kept on a server: its location is a server's.
bool serves(const FileDeclaration& file);
// The location of the configuration (`location` in [file]); empty when
// none is set, and the file is then on disk beside the program's folder.
const std::string& configuredLocation();

// A location as messages show it: where the server is, never a password.
std::string shownLocation(std::string_view location);

void openFile(const FileDeclaration& file);
void createFile(const FileDeclaration& file);
void buildKeys(const FileDeclaration& file);
void closeFile(const FileDeclaration& file);
long recordCount(const FileDeclaration& file);

void setToStart(const KeyDeclaration& key);
void setToKey(const KeyDeclaration& key);
void readNext(const FileDeclaration& file);
void readPrevious(const FileDeclaration& file);
std::string position(const KeyDeclaration& key);
void resetToPosition(const KeyDeclaration& key, const std::string& position);
void rereadByPosition(const KeyDeclaration& key, const std::string& position);
std::int64_t recordNumber(const KeyDeclaration& key);

// The records the calling thread's choice in the key holds.
long chosenCount(const KeyDeclaration& key);

void addRecord(const FileDeclaration& file);
void rewriteRecord(const FileDeclaration& file);
void deleteRecord(const FileDeclaration& file);
void forgetCurrent(const FileDeclaration& file);
// The records as stored (without trailing blanks), through the server's
// COPY; sendRecords does not wait for the answer (rt::sendRecords).
void addRecords(const FileDeclaration& file, const std::vector<std::vector<std::string>>& records);
void sendRecords(const FileDeclaration& file, const std::vector<std::vector<std::string>>& records);
long addEachRecord(const FileDeclaration& file, const std::vector<std::vector<std::string>>& records);
void deleteAllRecords(const FileDeclaration& file);

void beginTransaction(const FileDeclaration& file);
void commitTransaction(const FileDeclaration& file);
void rollbackTransaction(const FileDeclaration& file);

// Statements sent to the server for an open file since it was opened
// (what a benchmark counts); 0 when it is not open.
long roundTrips(const FileDeclaration& file);
// Statements sent to servers by every file this program has opened, closed
// ones included.
long allRoundTrips();

} // namespace rt::files::server
