#pragma once
// Keyed-file services. A file is named by its declaration; key operations
// by a key of that declaration. Every operation leaves an error state,
// kept per procedure thread, that the caller reads at once. Each procedure
// thread also has its own record buffer, key sequence and current record;
// the open file itself is shared by all threads.

#include "runtime/text/fixed_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Error codes that callers act on.
namespace error {
inline constexpr int NONE = 0;
inline constexpr int FILE_NOT_FOUND = 2;
inline constexpr int ACCESS_DENIED = 5;
inline constexpr int RECORD_NOT_AVAILABLE = 33; // no further record; no current record
inline constexpr int RECORD_NOT_FOUND = 35;
inline constexpr int FILE_NOT_OPEN = 37;
inline constexpr int INVALID_KEY_FILE = 46; // the keys are damaged
inline constexpr int INVALID_FILE = 47;     // not a valid file for this declaration
inline constexpr int ALREADY_OPEN = 52;
inline constexpr int TRANSACTION = 56;      // no transaction, or one already active
inline constexpr int DRIVER_ERROR = 90;     // see driverErrorText() and driverErrorCode()
} // namespace error

// Access values for opening: the low nibble is what this program does, the
// high one what others may do at the same time.
namespace access {
inline constexpr int READ_WRITE = 0x02;
inline constexpr int DENY_NONE = 0x40;
inline constexpr int SHARED_READ_WRITE = READ_WRITE | DENY_NONE; // 0x42
inline constexpr int READ_ONLY = 0x00;
inline constexpr int SHARED_READ = READ_ONLY | DENY_NONE; // 0x40
} // namespace access

enum class FieldType { FixedText };

struct FieldDeclaration {
    std::string label; // as "ADR:NAME"
    int width = 0;     // characters
    FieldType type = FieldType::FixedText;
};

// The record buffer a file reads into and writes from: its fields in
// declaration order.
class RecordBuffer {
public:
    virtual ~RecordBuffer() = default;
    virtual FixedText& field(int index) = 0; // 0-based, in declaration order
    virtual int fieldCount() const = 0;
    void clear();

protected:
    RecordBuffer() = default;
    RecordBuffer(const RecordBuffer&) = default;
    RecordBuffer& operator=(const RecordBuffer&) = default;
};

class FileDeclaration;

struct KeyDeclaration {
    std::string label;          // as "ADR:KEY_NAME"
    std::vector<int> components; // field numbers, from 1
    bool ignoreCase = true;
    bool duplicates = true; // several records may share a key value
    const FileDeclaration* file = nullptr;
};

class FileDeclaration {
public:
    virtual ~FileDeclaration() = default;
    std::string driver;  // the keyed-file driver that serves the file
    std::string name;    // as "ADRESSEN"; the services make the name on disk from it
    std::vector<FieldDeclaration> fields;
    std::vector<KeyDeclaration> keys;

    // The calling procedure thread's record buffer of this file.
    virtual RecordBuffer& recordBuffer() const = 0;

protected:
    FileDeclaration() = default;
    FileDeclaration(const FileDeclaration&) = delete;
    FileDeclaration& operator=(const FileDeclaration&) = delete;
};

// --- the file ---
void openFile(const FileDeclaration& file, int accessValue);
// Creates the file empty; replaces nothing that exists: error 5 when a file
// of its name is there (another workstation may just have made it).
void createFile(const FileDeclaration& file);
void buildKeys(const FileDeclaration& file);  // rebuilds every key
void closeFile(const FileDeclaration& file);
std::string fileName(const FileDeclaration& file); // the name on disk
// The file on disk is at this path instead of under its name in the
// working folder; an empty path goes back to the name.
void setDiskPath(const FileDeclaration& file, std::string path);
// Whether a location names a PostgreSQL server (a connection URI, or a
// key/value string such as "service=adressen") rather than a file on disk;
// setDiskPath takes either.
bool isServerLocation(std::string_view location);
long recordCount(const FileDeclaration& file);

// --- the key sequence ---
void setToStart(const KeyDeclaration& key); // next reads the first record, previous the last
void setToKey(const KeyDeclaration& key);   // to the first record whose key is not less than the buffer's
void readNext(const FileDeclaration& file);
void readPrevious(const FileDeclaration& file);
std::string position(const KeyDeclaration& key); // of the current record; short, well under 255 characters
void resetToPosition(const KeyDeclaration& key, const std::string& position);
void rereadByPosition(const KeyDeclaration& key, const std::string& position);
// The current record's number: its own while it lives, and 8 bytes where
// a position is a text, for a search that must find many records again.
// 0 when no record is current.
std::int64_t recordNumber(const KeyDeclaration& key);
// As rereadByPosition, by a record's number.
void rereadByNumber(const KeyDeclaration& key, std::int64_t number);
// How the key orders two values of its field: negative, zero or positive.
int compareByKey(const KeyDeclaration& key, std::string_view a, std::string_view b);
// Bytes whose plain byte order is the key's order of its values: sorting
// many values by them is quicker than comparing each pair by the key.
std::string keySortBytes(const KeyDeclaration& key, std::string_view value);

// --- a choice of records ---
// A condition on a key's sequence: the calling thread's reads in that key
// give only the records the choice holds, in the same order (duplicates
// too), and positions stay valid as always. A choice without conditions
// holds every record. The conditions go to the queries as parameters.
struct RecordChoice {
    // A field's text between two bounds, both included, compared character
    // by character (postal codes "01067" to "01999"); an empty bound is open.
    struct TextRange {
        std::string field; // its label, as "ADR:PLZ"
        std::string from;
        std::string to;
    };
    // A field equal to a text as the key order compares texts: case and
    // accents aside ("KÖLN" is "Köln").
    struct SameText {
        std::string field; // its label, as "ADR:ORT"
        std::string value;
    };
    std::vector<TextRange> ranges;
    std::vector<SameText> equal;
    // The key's own value, in key order: from the first value at or after
    // keyFrom to the last one that begins with keyTo; empty: open.
    std::string keyFrom;
    std::string keyTo;
    // Fields that hold a text, not only blanks (their labels).
    std::vector<std::string> filled;

    bool holdsAll() const
    {
        return ranges.empty() && equal.empty() && keyFrom.empty() && keyTo.empty() && filled.empty();
    }
};

// Sets the calling thread's choice for its reads in a key, until it sets
// another (an empty one: every record). Error 0, or 46 for a field that
// the key's file does not declare.
void chooseRecords(const KeyDeclaration& key, const RecordChoice& choice);
RecordChoice recordChoice(const KeyDeclaration& key); // the calling thread's
// How many records the calling thread's choice in the key holds, counted
// by the file in one statement.
long chosenCount(const KeyDeclaration& key);

// --- records ---
void addRecord(const FileDeclaration& file);     // the buffer as a new record; it becomes current
void rewriteRecord(const FileDeclaration& file); // the current record from the buffer
void deleteRecord(const FileDeclaration& file);  // the current record
void forgetCurrent(const FileDeclaration& file); // no record is current afterwards
// Many new records at once, each its fields in declaration order (cut to
// their widths as the record buffer cuts them): what a copy of a whole
// file adds, a batch to a statement on a server. No record is current
// afterwards, and the record buffer is left as it was. Outside a
// transaction they are added in one of their own, all of them or none;
// inside one, a failure may leave some added until it is rolled back.
void addRecords(const FileDeclaration& file, const std::vector<std::vector<std::string>>& records);
// The same inside the caller's transaction, without waiting for the file:
// on a server the records travel while the caller goes on (reads the next
// ones), and whether they were added is said by the next operation on the
// file (sendRecords again, addRecords, a read, a count, the commit), which
// fails when they were not. On disk they are added at once.
void sendRecords(const FileDeclaration& file, const std::vector<std::vector<std::string>>& records);
// The records added one at a time inside the caller's transaction, up to
// the first the file refuses: its index (the error state says why), or the
// count of records when the file refuses none; -1 when the file could not
// be written at all. On a server each is a statement of its own, all of
// them sent together, in one round trip.
long addEachRecord(const FileDeclaration& file, const std::vector<std::vector<std::string>>& records);
// Deletes every record of the file (in one statement).
void deleteAllRecords(const FileDeclaration& file);

// --- transactions ---
void beginTransaction(const FileDeclaration& file);
void commitTransaction(const FileDeclaration& file);
void rollbackTransaction(const FileDeclaration& file);

// --- the error state of the calling thread's last operation ---
struct ErrorState {
    int code = 0;
    std::string text;            // our own text for the code
    std::string driverText;      // code 90: the driver's own message
    std::string driverCode;      // code 90: the driver's own code
};
int errorCode();
std::string errorText();
std::string driverErrorText();
std::string driverErrorCode();
ErrorState errorState();
// Puts an error state back, so that a later report still describes the
// operation that failed.
void restoreErrorState(const ErrorState& state);
// Our own text for an error code.
std::string errorTextFor(int code);
// What every operation ends with: success, or a failure with its code (and
// for code 90 the driver's message and code).
void setError(int code, std::string driverText = {}, std::string driverCode = {});

// How long an operation waits for another workstation's lock before it
// fails with a driver error; milliseconds.
void setBusyTimeout(int milliseconds);

// While one stands, the calls of the file services wait for a file's
// server no longer all together than one call may: what a procedure does
// after a call found the server silent (its roll-back, a second look, a
// new connection) gives up at once rather than wait as long again. It must
// not stand across a wait of the procedure thread.
class SharedServerWait {
public:
    SharedServerWait();
    ~SharedServerWait();
    SharedServerWait(const SharedServerWait&) = delete;
    SharedServerWait& operator=(const SharedServerWait&) = delete;
};

} // namespace rt
