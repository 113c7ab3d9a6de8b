// Address files damaged at the byte level, opened and read through the file
// services. The input is a list of byte changes to a sound address file
// that the fuzzer makes once at its start; whatever the open lets through
// is read in key order both ways, from the start, from a name and from
// positions. A read may fail, but it never loops, never returns a record
// out of key order and never gives one record's fields under another's
// name: each record read must be the stored one, as the file's own table
// holds it.
//
// The input: byte 0 chooses how the file is met (bit 0: marked damaged, so
// the open checks every key entry) and the choice of records the reads are
// under (bits 1 to 3), bytes 1 and 2 a name to start from and the choice's
// bounds;
// then groups of four bytes, each an offset into the file (three bytes) and
// the byte written there.

#include "data/adr.h"
#include "runtime/files/damage_marks.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/keyed_file.h"
#include "runtime/files/position_text.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using data::ADR;

constexpr int RECORDS = 150;

std::string soundFile; // the file's bytes before any change
// The files are made in a folder of the fuzzer's own, which is the working
// directory only while an input runs: the corpus and the findings are
// named relative to the one it was started in.
std::filesystem::path startedIn;
std::filesystem::path workFolder;

[[noreturn]] void finding(const std::string& what)
{
    std::fprintf(stderr, "address_file_fuzz: %s\n", what.c_str());
    std::filesystem::current_path(startedIn);
    std::abort();
}

class InWorkFolder {
public:
    InWorkFolder() { std::filesystem::current_path(workFolder); }
    ~InWorkFolder() { std::filesystem::current_path(startedIn); }
    InWorkFolder(const InWorkFolder&) = delete;
    InWorkFolder& operator=(const InWorkFolder&) = delete;
};

void removeWorkFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names that share values, differ in case and umlauts only, and are long.
std::string nameOf(int n)
{
    static const char* const stems[] = {"Müller", "MÜLLER", "Mueller", "Straße", "Strasse", "Äbel", "Zoë",
                                        "Ångström", "a", "Ab", "Ölbaum", "Oz"};
    std::string name = stems[n % 12];
    if (n % 5 != 0)
        name += " " + std::to_string(n / 12);
    if (n % 37 == 0)
        name += std::string(30, 'x');
    return name;
}

void makeSoundFile()
{
    rt::createFile(ADR);
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    if (rt::errorCode() != 0)
        finding("the sound file does not open: " + rt::errorText());
    rt::beginTransaction(ADR);
    for (int n = 0; n < RECORDS; ++n) {
        // Added out of key order, so that ids and key order differ.
        const int k = (n * 61) % RECORDS;
        ADR->clear();
        ADR->NAME = nameOf(k);
        ADR->ZUSATZ = "Zusatz " + std::to_string(k);
        ADR->STRASSE = "Straße " + std::to_string(k);
        ADR->PLZ = std::to_string(10000 + k);
        ADR->ORT = k % 3 ? "München" : "Köln";
        rt::addRecord(ADR);
    }
    rt::commitTransaction(ADR);
    rt::closeFile(ADR);
    soundFile = bytesOf(rt::fileName(ADR));
}

// The file's own table, read past its keys: what each record really holds.
class StoredRecords {
public:
    explicit StoredRecords(const std::string& path)
    {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        rt::files::registerKeyCollation(db_);
        sqlite3_prepare_v2(db_, "SELECT NAME, ZUSATZ, STRASSE, PLZ, ORT FROM ADRESSEN NOT INDEXED WHERE id = ?1",
                           -1, &byId_, nullptr);
    }
    ~StoredRecords()
    {
        sqlite3_finalize(byId_);
        sqlite3_close_v2(db_);
    }
    StoredRecords(const StoredRecords&) = delete;
    StoredRecords& operator=(const StoredRecords&) = delete;

    enum class Found { Yes, No, Unreadable };

    // The record's fields as the record buffer takes them (cut to their
    // widths), when the table holds it.
    Found record(std::int64_t id, std::vector<std::string>& fields)
    {
        std::vector<std::string> raw;
        return record(id, fields, raw);
    }

    // The same, and the fields as they are stored.
    Found record(std::int64_t id, std::vector<std::string>& fields, std::vector<std::string>& raw)
    {
        if (!byId_)
            return Found::Unreadable;
        sqlite3_bind_int64(byId_, 1, id);
        const int rc = sqlite3_step(byId_);
        if (rc == SQLITE_ROW) {
            data::AdrRecord record;
            fields.clear();
            raw.clear();
            for (int column = 0; column < 5; ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(byId_, column));
                const auto length = static_cast<size_t>(sqlite3_column_bytes(byId_, column));
                raw.push_back(text ? std::string(text, length) : std::string());
                record.field(column) = raw.back();
                fields.push_back(record.field(column).clip());
            }
        }
        sqlite3_reset(byId_);
        return rc == SQLITE_ROW ? Found::Yes : rc == SQLITE_DONE ? Found::No : Found::Unreadable;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* byId_ = nullptr;
};

std::string joined(const std::vector<std::string>& fields)
{
    std::string text;
    for (const std::string& field : fields)
        text += (text.empty() ? "" : "|") + field;
    return text;
}

struct Read {
    std::int64_t id = 0;
    std::string name;
};

// Key order: (name in the key's order, id).
int order(const Read& a, const Read& b)
{
    const int byName = rt::files::compareKeyText(a.name, b.name);
    if (byName != 0)
        return byName;
    return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

// The record just read, checked against the stored one; nothing when the
// read failed.
// The choice of records the reads are under, if any.
rt::RecordChoice choice;

bool chosen(const std::vector<std::string>& fields)
{
    for (const auto& range : choice.ranges) {
        if ((!range.from.empty() && fields[3] < range.from) || (!range.to.empty() && fields[3] > range.to))
            return false;
    }
    for (const auto& same : choice.equal) {
        if (rt::files::compareKeyText(fields[4], same.value) != 0)
            return false;
    }
    const auto end = rt::files::endOfTextsBeginning(choice.keyTo);
    return rt::files::compareKeyText(fields[0], choice.keyFrom) >= 0 &&
           (!end || rt::files::compareKeyText(fields[0], *end) < 0);
}

// Chooses records by the input's byte 0: bit 1 postal codes, bit 2 a
// city, bit 3 names, each bound taken from bytes 1 and 2.
void choose(const std::uint8_t* data, size_t size)
{
    choice = {};
    const int flags = size > 0 ? data[0] : 0;
    const int a = size > 1 ? data[1] : 0;
    const int b = size > 2 ? data[2] : 0;
    if (flags & 2)
        choice.ranges = {{"ADR:PLZ", std::to_string(10000 + a), std::to_string(10000 + a + b)}};
    if (flags & 4)
        choice.equal = {{"ADR:ORT", b % 2 ? "KÖLN" : "münchen"}};
    if (flags & 8) {
        choice.keyFrom = nameOf(a).substr(0, static_cast<size_t>(b % 4));
        choice.keyTo = nameOf(b).substr(0, static_cast<size_t>(a % 4));
    }
    rt::chooseRecords(ADR.KEY_NAME, choice);
}

std::optional<Read> check(StoredRecords& stored)
{
    if (rt::errorCode() != 0)
        return std::nullopt;
    const auto position = rt::files::parsePosition(rt::position(ADR.KEY_NAME));
    if (!position)
        finding("a record was read but has no position");
    const std::vector<std::string> fields{ADR->NAME.clip(), ADR->ZUSATZ.clip(), ADR->STRASSE.clip(),
                                          ADR->PLZ.clip(), ADR->ORT.clip()};
    std::vector<std::string> real;
    std::vector<std::string> raw;
    switch (stored.record(position->id, real, raw)) {
    case StoredRecords::Found::Yes:
        if (!chosen(raw))
            finding("record " + std::to_string(position->id) + " \"" + joined(raw) + "\" is not chosen");
        if (real != fields)
            finding("record " + std::to_string(position->id) + " was read as \"" + joined(fields) +
                    "\", stored as \"" + joined(real) + "\"");
        break;
    case StoredRecords::Found::No:
        finding("record " + std::to_string(position->id) + " was read, but the file holds none of that id");
    case StoredRecords::Found::Unreadable:
        break; // the table itself is damaged there: nothing to compare with
    }
    return Read{position->id, fields[0]};
}

// Reads on in one direction until a read fails; every record strictly
// past the one before.
void readOn(StoredRecords& stored, bool forward, std::optional<Read> last, int limit)
{
    for (int reads = 0;; ++reads) {
        if (reads > limit)
            finding("the key sequence does not end");
        forward ? rt::readNext(ADR) : rt::readPrevious(ADR);
        const auto read = check(stored);
        if (!read)
            return;
        if (last && (forward ? order(*read, *last) <= 0 : order(*read, *last) >= 0))
            finding("\"" + read->name + "\" read after \"" + last->name + "\" in the wrong direction");
        last = read;
    }
}

void readFile(const std::uint8_t* data, size_t size)
{
    StoredRecords stored(rt::fileName(ADR));
    const int limit = RECORDS + 1;
    choose(data, size);
    for (bool forward : {true, false}) {
        rt::setToStart(ADR.KEY_NAME);
        readOn(stored, forward, std::nullopt, limit);
    }

    // From a name: the first read is not before it in key order.
    ADR->clear();
    ADR->NAME = size > 2 ? nameOf(data[1] << 8 | data[2]) : nameOf(0);
    const std::string from = ADR->NAME.clip();
    for (bool forward : {true, false}) {
        ADR->NAME = from;
        rt::setToKey(ADR.KEY_NAME);
        forward ? rt::readNext(ADR) : rt::readPrevious(ADR);
        const auto first = check(stored);
        if (!first)
            continue;
        const int byName = rt::files::compareKeyText(first->name, from);
        if (forward ? byName < 0 : byName > 0)
            finding("reading from \"" + from + "\" gave \"" + first->name + "\"");
        readOn(stored, forward, first, limit);
    }

    // Positions: a reset reads that record itself or goes on past it; a
    // re-read gives that record or none.
    rt::setToStart(ADR.KEY_NAME);
    for (int step = 0; step < 3; ++step)
        rt::readNext(ADR);
    const auto at = check(stored);
    if (!at)
        return;
    const std::string position = rt::position(ADR.KEY_NAME);
    for (bool forward : {true, false}) {
        rt::resetToPosition(ADR.KEY_NAME, position);
        forward ? rt::readNext(ADR) : rt::readPrevious(ADR);
        if (const auto read = check(stored)) {
            if (forward ? order(*read, *at) < 0 : order(*read, *at) > 0)
                finding("a reset to \"" + at->name + "\" read \"" + read->name + "\"");
            readOn(stored, forward, read, limit);
        }
    }
    rt::rereadByPosition(ADR.KEY_NAME, position);
    if (const auto read = check(stored); read && read->id != at->id)
        finding("a re-read by position gave another record");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startedIn = std::filesystem::current_path();
    workFolder = std::filesystem::temp_directory_path() / ("address_file_fuzz_" + std::to_string(getpid()));
    removeWorkFolder();
    std::filesystem::create_directories(workFolder);
    std::atexit(removeWorkFolder);
    rt::setBusyTimeout(0);
    const InWorkFolder here;
    makeSoundFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const InWorkFolder here;
    const std::string path = rt::fileName(ADR);
    std::string bytes = soundFile;
    for (size_t at = 3; at + 4 <= size; at += 4) {
        const size_t offset = (size_t{data[at]} << 16 | size_t{data[at + 1]} << 8 | data[at + 2]) % bytes.size();
        bytes[offset] = static_cast<char>(data[at + 3]);
    }
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::error_code ignored;
    std::filesystem::remove(path + "-journal", ignored);
    rt::files::clearDamageMark(path);
    if (size > 0 && (data[0] & 1)) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        rt::files::markDamaged(db);
        sqlite3_close_v2(db);
    }

    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    if (rt::errorCode() == 0) {
        readFile(data, size);
        rt::closeFile(ADR);
    }
    rt::files::clearDamageMark(path);
    return 0;
}
