// How an import writes: transactions of the addresses that fit their time,
// each added in key order, a cancel that keeps exactly the committed ones,
// "skip addresses already in the file" decided inside each transaction, and
// other workstations that write and read while a long import runs (real
// processes: the batch program and the workstation program).

#include "tests/data/second_connection.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/suite_server.h"

#include "runtime/files/key_collation.h"
#include "runtime/files/keyed_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <thread>

extern char** environ;

namespace exchange_testing {
namespace {

namespace fs = std::filesystem;

// Addresses with distinct names, in random name order.
std::vector<exchange::Address> shuffled(int count, unsigned seed)
{
    std::vector<exchange::Address> addresses;
    for (int n = 0; n < count; ++n) {
        const std::string s = std::to_string(1000000 + n).substr(1);
        addresses.push_back({"Name " + s, "", "Weg " + s, s.substr(1), "Ort"});
    }
    std::shuffle(addresses.begin(), addresses.end(), std::mt19937(seed));
    return addresses;
}

std::string csvOf(const std::vector<exchange::Address>& addresses)
{
    std::string csv = "Name;Strasse;PLZ;Ort\n";
    for (const auto& a : addresses)
        csv += a.name + ";" + a.strasse + ";" + a.plz + ";" + a.ort + "\n";
    return csv;
}

std::set<std::string> namesOf(const std::vector<data::AdrRecord>& records)
{
    std::set<std::string> names;
    for (const auto& r : records)
        names.insert(r.NAME.clip());
    return names;
}

// The stored names in the order they were added, each with its city where it has one.
// A trigger that refuses every add of this name with the reason "refused",
// in the file on disk or on the server.
void refuseToAdd(const std::string& name)
{
    if (testing_support::onSuiteServer()) {
        ASSERT_EQ(testing_support::runAsOwner(
                      testing_support::suiteDatabase(nullptr),
                      "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.name = '" + name +
                          "' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$; CREATE TRIGGER refuse "
                          "BEFORE INSERT ON adressen FOR EACH ROW EXECUTE FUNCTION refuse()"),
                  "");
        return;
    }
    data_testing::SecondConnection other;
    ASSERT_EQ(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON ADRESSEN WHEN NEW.NAME = '" + name +
                         "' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK)
        << other.lastError();
}

std::vector<std::string> namesInTheOrderAdded()
{
    data_testing::SecondConnection check;
    std::vector<std::string> byId;
    for (const auto& r : check.addresses())
        byId.push_back(r.NAME.clip() + (r.ORT.isBlank() ? "" : " " + r.ORT.clip()));
    return byId;
}

class ImportRhythm : public ExchangeTest {};

TEST_F(ImportRhythm, ACancelAfterManyTransactionsKeepsExactlyTheCommittedAddresses)
{
    openFileWith({});
    const auto addresses = shuffled(3000, 1);
    std::set<std::string> inFile;
    for (const auto& a : addresses)
        inFile.insert(a.name);
    exchange::ImportOptions options;
    options.transactionTime = std::chrono::milliseconds(1);
    options.largestBatch = 100; // many transactions however fast the machine
    exchange::Importer importer(addresses, options);
    std::set<std::string> committed;
    for (int transaction = 0; transaction < 12; ++transaction) {
        ASSERT_TRUE(importer.step());
        const std::set<std::string> now = namesOf(stored());
        EXPECT_GT(now.size(), committed.size()) << "each transaction adds some";
        EXPECT_TRUE(std::includes(now.begin(), now.end(), committed.begin(), committed.end()));
        EXPECT_TRUE(std::includes(inFile.begin(), inFile.end(), now.begin(), now.end()));
        EXPECT_EQ(static_cast<long>(now.size()), importer.done()) << "committed at each step";
        committed = now;
    }
    importer.cancel();
    EXPECT_FALSE(importer.step());
    EXPECT_TRUE(importer.result().cancelled);
    EXPECT_EQ(importer.result().added, static_cast<long>(committed.size()));
    EXPECT_EQ(namesOf(stored()), committed) << "what the transactions committed, none of the rest";
}

TEST_F(ImportRhythm, EachTransactionAddsItsAddressesInKeyOrder)
{
    openFileWith({});
    // Umlauts sort with their base letters, case does not count.
    const std::vector<exchange::Address> addresses = {
        {"zoe", "", "", "", ""}, {"Ärger", "", "", "", ""}, {"Bauer", "", "", "", ""},
        {"arno", "", "", "", ""}, {"Ötzi", "", "", "", ""}, {"Bauer", "", "", "", "Bonn"},
    };
    EXPECT_EQ(exchange::importAddresses(addresses).added, 6);
    const std::vector<std::string> byId = namesInTheOrderAdded();
    EXPECT_EQ(byId, (std::vector<std::string>{"Ärger", "arno", "Bauer", "Bauer Bonn", "Ötzi", "zoe"}));
}

TEST_F(ImportRhythm, NamesThatBeginAlikeAreOrderedByTheirWholeKeyAndEqualOnesKeepTheFilesOrder)
{
    openFileWith({});
    const std::vector<exchange::Address> addresses = {
        {"Schmidtke", "", "", "", ""},      {"Schmidt", "", "", "", "1"},  {"Schmid", "", "", "", ""},
        {"SCHMIDT", "", "", "", "2"},       {"Schmidt-Ott", "", "", "", ""}, {"Schm\xC3\xBC", "", "", "", ""},
        {"Schmidt", "", "", "", "3"},       {"Schmu", "", "", "", ""},     {"Sch", "", "", "", ""},
        {"Schmidtkowski", "", "", "", ""},  {"SCHMIDTKE", "", "", "", "2"}, {"Schmidtkeß", "", "", "", ""},
        {"Schmidtkessel", "", "", "", ""},
    };
    EXPECT_EQ(exchange::importAddresses(addresses).added, 13);
    const std::vector<std::string> byId = namesInTheOrderAdded();
    EXPECT_EQ(byId, (std::vector<std::string>{"Sch", "Schmid", "Schmidt 1", "SCHMIDT 2", "Schmidt 3", "Schmidt-Ott",
                                              "Schmidtke", "SCHMIDTKE 2", "Schmidtkeß", "Schmidtkessel",
                                              "Schmidtkowski", "Schm\xC3\xBC", "Schmu"}));
}

TEST_F(ImportRhythm, AnAddressThatCannotBeAddedIsNamedByItsPlaceInTheFile)
{
    openFileWith({});
    // The file refuses one name; the import takes three addresses a batch,
    // each sorted, so the sixth of the file is the last of its batch's order,
    // added with the others in one call.
    refuseToAdd("Anton");
    const std::vector<exchange::Address> addresses = {
        {"Gustav", "", "", "", ""}, {"Berta", "", "", "", ""}, {"Emil", "", "", "", ""},
        {"Dora", "", "", "", ""},   {"Zacharias", "", "", "", ""}, {"Anton", "", "", "", ""},
        {"Carl", "", "", "", ""},
    };
    exchange::ImportOptions options;
    options.largestBatch = 3;
    const exchange::ImportResult result = exchange::importAddresses(addresses, options);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.added, 3);
    EXPECT_EQ(result.message.rfind("Address 6 could not be added: ", 0), 0u) << result.message;
    EXPECT_NE(result.message.find("refused"), std::string::npos) << "the file's reason: " << result.message;
    EXPECT_NE(result.message.find("3 addresses were added before that"), std::string::npos) << result.message;
    EXPECT_EQ(namesInTheOrderAdded(), (std::vector<std::string>{"Berta", "Emil", "Gustav"}));
}

TEST_F(ImportRhythm, AnAddressRefusedAmongManyAddedTogetherIsNamedByItsPlaceInTheFile)
{
    openFileWith({});
    // The first batch of 200 is committed; the second holds the refused
    // address among 1,600, added in one call in one transaction, which the
    // refusal rolls back whole.
    auto addresses = shuffled(2500, 7);
    constexpr size_t REFUSED = 1234; // its place in the file, from 1
    const std::string refused = addresses[REFUSED - 1].name;
    refuseToAdd(refused);
    exchange::ImportOptions options;
    options.transactionTime = std::chrono::minutes(1);
    const exchange::ImportResult result = exchange::importAddresses(addresses, options);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.added, exchange::FIRST_BATCH);
    EXPECT_EQ(result.message.rfind("Address " + std::to_string(REFUSED) + " could not be added: ", 0), 0u)
        << result.message;
    EXPECT_NE(result.message.find("refused"), std::string::npos) << "the file's reason: " << result.message;
    const std::set<std::string> first = namesOf(stored());
    std::set<std::string> wanted;
    for (size_t k = 0; k < static_cast<size_t>(exchange::FIRST_BATCH); ++k)
        wanted.insert(addresses[k].name);
    EXPECT_EQ(first, wanted) << "the first batch and nothing of the second";

    // The same file again, the refused address left out: the rest of the
    // file is added in the transactions after, each once.
    addresses.erase(addresses.begin() + static_cast<long>(REFUSED - 1));
    options.skipExisting = true;
    const exchange::ImportResult again = exchange::importAddresses(addresses, options);
    EXPECT_FALSE(again.failed) << again.message;
    EXPECT_EQ(again.skipped, exchange::FIRST_BATCH);
    EXPECT_EQ(again.added, 2499 - exchange::FIRST_BATCH);
    EXPECT_EQ(stored().size(), 2499u);
}

TEST_F(ImportRhythm, AddressesOfLongFieldsFillBatchesByTheirBytesAndEveryOneIsAdded)
{
    openFileWith({});
    // Four addresses fill a batch by the bytes they are stored in (a name
    // of letters of three bytes each, cut to its width), long before its
    // count: the rest go on in the batches after it, none lost between two.
    constexpr long ADDRESSES = 40;
    const std::string letter = "\xE4\xB8\xAD";
    std::string letters;
    for (int n = 0; n < 1000; ++n)
        letters += letter;
    exchange::ImportOptions options;
    options.largestBatchBytes = 400; // an address takes 111 bytes as stored
    std::vector<exchange::Address> addresses;
    for (long n = 0; n < ADDRESSES; ++n) {
        const std::string s = std::to_string(100 + n);
        addresses.push_back({"Name " + s + letters, "", "Weg " + s, "", ""});
    }
    std::shuffle(addresses.begin(), addresses.end(), std::mt19937(3));
    exchange::Importer importer(addresses, options);
    for (long before = 0; importer.step(); before = importer.done())
        EXPECT_LE(importer.done() - before, 4) << "a batch holds no more than its bytes allow";
    EXPECT_FALSE(importer.result().failed) << importer.result().message;
    EXPECT_EQ(importer.result().added, ADDRESSES);
    EXPECT_EQ(importer.result().cut, ADDRESSES);
    std::set<std::string> streets;
    for (const auto& r : stored()) {
        EXPECT_EQ(r.NAME.clip(), "Name " + r.STRASSE.clip().substr(4) + letters.substr(0, 32 * letter.size()));
        streets.insert(r.STRASSE.clip());
    }
    EXPECT_EQ(streets.size(), static_cast<size_t>(ADDRESSES));
}

TEST_F(ImportRhythm, SkipLooksAtTheFileInsideEachTransaction)
{
    openFileWith({});
    const auto addresses = shuffled(40, 2);
    exchange::ImportOptions options;
    options.skipExisting = true;
    options.largestBatch = 10;
    exchange::Importer importer(addresses, options);
    ASSERT_TRUE(importer.step());
    // Another workstation adds some of the rest after the import has begun,
    // and one twice.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(rt::fileName(data::ADR).c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    rt::files::registerKeyCollation(other);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "INSERT INTO ADRESSEN (NAME, ZUSATZ, STRASSE, PLZ, ORT) VALUES (?, '', ?, ?, ?)",
                                 -1, &insert, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    for (size_t n : {20u, 30u, 30u, 39u}) {
        const auto& a = addresses[n];
        int column = 0;
        for (const std::string* value : {&a.name, &a.strasse, &a.plz, &a.ort})
            sqlite3_bind_text(insert, ++column, value->c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(other);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close_v2(other);
    while (importer.step()) {
    }
    EXPECT_FALSE(importer.result().failed) << importer.result().message;
    EXPECT_EQ(importer.result().added, 37);
    EXPECT_EQ(importer.result().skipped, 3);
    EXPECT_EQ(rt::recordCount(data::ADR), 41);
}

TEST_F(ImportRhythm, ASourceThatCannotBeReadOnFailsTheImportAndKeepsWhatWasCommitted)
{
    openFileWith({});
    const auto addresses = shuffled(500, 5);
    size_t at = 0;
    exchange::ImportOptions options;
    options.largestBatch = 100;
    const auto result = exchange::importAddresses(
        [&](exchange::Address& address) {
            if (at == 250)
                throw exchange::RefusedFile{"A quoted field that begins on line 252 is not closed."};
            address = addresses[at++];
            return true;
        },
        500, options);
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.added, 200) << "the batches before the one that could not be read";
    EXPECT_EQ(rt::recordCount(data::ADR), 200);
    EXPECT_EQ(result.message, "The rest of the file cannot be read: A quoted field that begins on line 252 is not "
                              "closed. 200 addresses were added before that.");
}

// A program run as a process, its output in files of the test's folder.
class Process {
public:
    explicit Process(const std::vector<std::string>& arguments, const std::string& name)
        : out_(name + ".out"), err_(name + ".err")
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_GT(pid_, 0) << "cannot start " << arguments[0];
    }
    ~Process() { wait(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool running()
    {
        if (pid_ <= 0 || exitCode_ >= 0)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return false;
    }
    int wait()
    {
        if (pid_ > 0 && exitCode_ < 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        }
        return exitCode_;
    }
    std::string out() const { return data_testing::fileBytes(out_); }
    std::string err() const { return data_testing::fileBytes(err_); }

private:
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

std::string workstationProgram()
{
    return (fs::canonical("/proc/self/exe").parent_path() / "workstation").string();
}

// Addresses in the file now, waiting for a writer's lock as a reader does
// (on a server, a reader waits for nobody).
long countNow()
{
    if (testing_support::onSuiteServer())
        return data_testing::SecondConnection().count();
    sqlite3* db = nullptr;
    sqlite3_open_v2(rt::fileName(data::ADR).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    rt::files::registerKeyCollation(db);
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    long count = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM ADRESSEN", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return count;
}

// Waits until a long import has committed something.
bool importUnderWay(Process& import)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until && import.running()) {
        if (countNow() > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class ImportProcesses : public ExchangeTest {
protected:
    std::vector<std::string> tool(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), ADRESSEN_TOOL);
        return arguments;
    }
};

// "N addresses added to ..." of a summary.
long addedIn(const std::string& summary)
{
    return summary.empty() ? -1 : std::stol(summary);
}

TEST_F(ImportProcesses, TwoImportsOfOneFileAtOnceWithSkipNeverBothAddAnAddress)
{
    const struct {
        const char* what;
        int inFileBefore; // the first addresses of the file, already stored
        bool twice;       // every address twice in the file imported
    } rounds[] = {
        {"empty file", 0, false}, {"empty file", 0, false}, {"empty file", 0, false},
        {"part stored", 2000, false}, {"part stored", 2000, false}, {"each twice", 0, true},
    };
    const auto addresses = shuffled(6000, 3);
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.what);
        data_testing::removeAddressFile();
        std::vector<data::AdrRecord> before;
        for (int n = 0; n < round.inFileBefore; ++n) {
            const auto& a = addresses[static_cast<size_t>(n)];
            before.push_back(record(a.name, a.zusatz, a.strasse, a.plz, a.ort));
        }
        data_testing::makeAddressFile(before);
        std::vector<exchange::Address> imported = addresses;
        if (round.twice)
            imported.insert(imported.end(), addresses.begin(), addresses.end());
        data_testing::writeBytes(folder() / "in.csv", csvOf(imported));
        Process first(tool({"import", "in.csv", "--skip-existing"}), "first");
        Process second(tool({"import", "in.csv", "--skip-existing"}), "second");
        ASSERT_EQ(first.wait(), 0) << first.err();
        ASSERT_EQ(second.wait(), 0) << second.err();
        EXPECT_EQ(addedIn(first.out()) + addedIn(second.out()), 6000 - round.inFileBefore)
            << first.out() << second.out();
        data_testing::SecondConnection check;
        const auto stored = check.addresses();
        EXPECT_EQ(stored.size(), 6000u);
        EXPECT_EQ(namesOf(stored).size(), 6000u) << "no address twice";
    }
}

TEST_F(ImportProcesses, AFileThatBreaksOffPartWayKeepsWhatWasCommittedAndSaysHowMany)
{
    data_testing::makeAddressFile({});
    // A script's import reads the file once: the quote that is never
    // closed is met after the first transactions.
    data_testing::writeBytes(folder() / "in.csv", csvOf(shuffled(3000, 6)) + "\"Nie geschlossen;Weg;12345;Ort\n");
    Process import(tool({"import", "in.csv"}), "import");
    EXPECT_EQ(import.wait(), 1);
    const std::string said = import.err();
    const std::string before = " addresses were added before that.";
    const size_t at = said.find(before);
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_NE(said.find("in.csv: The rest of the file cannot be read: "), std::string::npos) << said;
    const size_t number = said.find_last_of(' ', at - 1) + 1;
    const long added = std::stol(said.substr(number, at - number));
    EXPECT_GT(added, 0);
    EXPECT_LE(added, 3000);
    EXPECT_EQ(countNow(), added);
}

TEST_F(ImportProcesses, AnotherWorkstationWritesAndReadsWhileALongImportRuns)
{
    const std::string here = folder().string();
    // An import that ends before the others are done shows nothing: it is
    // made again three times as long (a server takes a long import fast).
    for (const int count : {500000, 1500000}) {
        SCOPED_TRACE(count);
        data_testing::removeAddressFile();
        data_testing::makeAddressFile({});
        data_testing::writeBytes(folder() / "in.csv", csvOf(shuffled(count, 4)));
        Process import(tool({"import", "in.csv"}), "import");
        ASSERT_TRUE(importUnderWay(import)) << import.err();
        // Each waits as long as a save does (the file services' busy timeout)
        // and must get its turn between two of the import's transactions.
        for (const char* name : {"Zwischen Eins", "Zwischen Zwei", "Zwischen Drei"}) {
            Process save({workstationProgram(), here, "add", name}, "save");
            EXPECT_EQ(save.wait(), 0) << save.err();
        }
        // A reader that holds its read for less than the import waits for a
        // lock does not make it fail.
        Process reader({workstationProgram(), here, "read", "1500"}, "reader");
        EXPECT_EQ(reader.wait(), 0) << reader.err();
        const bool stillImporting = import.running();
        ASSERT_EQ(import.wait(), 0) << import.err();
        EXPECT_EQ(addedIn(import.out()), count);
        EXPECT_EQ(countNow(), count + 3);
        if (stillImporting)
            return;
    }
    ADD_FAILURE() << "every import ended before the others were done: the test shows nothing";
}

} // namespace
} // namespace exchange_testing
