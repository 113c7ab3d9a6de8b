#pragma once
// Addresses into the open address file. The import works in the calling
// procedure thread's record buffer and error state, through the file
// services, as the form adds.

#include "data/adr.h"
#include "exchange/address.h"
#include "exchange/address_batch.h"
#include "exchange/source.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace exchange {

// How long one write transaction of an import takes, its commit
// included: long enough that its commit costs little per address, short
// enough that another workstation waits only a moment for its own write.
inline constexpr std::chrono::milliseconds TRANSACTION_TIME{150};
// Between two transactions the file is left free this long, so that a
// writer of another workstation that waits for it gets it.
inline constexpr std::chrono::milliseconds HAND_OVER{4};
// An import takes the addresses from its source in batches, each sorted by
// name and added in as many transactions as its time takes: the first
// batch small, so that the first transaction comes soon, then each eight
// times as large up to the largest, which bounds the memory an import takes.
inline constexpr long FIRST_BATCH = 200;
inline constexpr long LARGEST_BATCH = 100000;
// A batch is full at this many bytes of its addresses' texts as stored, however few
// addresses it holds.
inline constexpr size_t LARGEST_BATCH_BYTES = 32u << 20;
// A transaction adds its addresses this many to a call of the file
// services (on a server, to a COPY, whose cost of its own is then small
// beside theirs). A slice the file refuses is added again address by
// address to find the one refused: on a server in one round trip.
inline constexpr size_t SLICE = 5000;

// Where an import takes its addresses from: the next one into `address`,
// false when there is none. It throws RefusedFile when the rest cannot be
// read: the import then fails, and what it committed stays.
using AddressPull = std::function<bool(Address& address)>;

struct ImportOptions {
    // An address whose five fields, as they would be stored, equal those of
    // one in the file (or one added before it) is not added again. The file
    // is looked at inside each write transaction, so two imports at once
    // never both add an address.
    bool skipExisting = false;
    // An address without a street, a postal code and a city is not added.
    bool leaveOutWithoutAddress = false;
    std::chrono::milliseconds transactionTime = TRANSACTION_TIME;
    long largestBatch = LARGEST_BATCH;
    size_t largestBatchBytes = LARGEST_BATCH_BYTES;
    // Called as the import goes on (after each transaction, and every
    // hundredth of the total inside one) with the addresses done so far;
    // false stops the import there: the addresses before are committed and
    // stay, the rest of the file is not imported.
    std::function<bool(long done, long total)> progress;
};

struct ImportResult {
    long added = 0;
    long skipped = 0;    // already in the file
    long withoutAddress = 0; // left out: no street, postal code or city
    long cut = 0;        // added with a field cut to its width
    bool cancelled = false;
    bool failed = false;  // a read or write of the file failed, or the source: see `message`
    bool refused = false; // failed as the rest of the source could not be read
    std::string message; // what failed, with how many were added
};

// The file must be open. A failed write rolls back its own transaction
// only: the addresses of the transactions before it stay added.
ImportResult importAddresses(const std::vector<Address>& addresses, const ImportOptions& options = {});
ImportResult importAddresses(AddressPull next, long total, const ImportOptions& options = {});

// The same import one transaction at a time, for a procedure that shows
// how far it has got and lets the user stop it between two transactions.
// Each transaction takes the next addresses of the sorted batch, as many
// as fit its time: it writes one stretch of the file's key, not pages all
// over it.
class Importer {
public:
    // `total` is how many addresses the source is expected to give.
    Importer(AddressPull next, long total, const ImportOptions& options);
    // The addresses must outlive the importer.
    Importer(const std::vector<Address>& addresses, const ImportOptions& options);

    // Adds the next transaction's addresses: true when they are committed.
    // False once every address is done, the import is cancelled or a write
    // failed (the result says which).
    bool step();
    void cancel(); // what is committed stays
    bool finished() const { return finished_; }
    // Committed: added, skipped or left out.
    long done() const { return result_.added + result_.skipped + result_.withoutAddress; }
    long total() const { return std::max(total_, done()); }
    const ImportResult& result() const { return result_; }

private:
    bool takeBatch();
    bool addBatch(long& added, long& skipped, long& withoutAddress, long& cut, std::string& failed);
    bool inSlice(const data::AdrRecord& wanted, const std::string& key) const;
    bool addSlice();
    std::string refusal();
    bool fail(const std::string& what);
    bool rollBack(const std::string& what);
    bool tell(long done);
    void fetchAhead(size_t at) const;
    void handOver() const;
    AddressPull next_;
    long total_ = 0;
    ImportOptions options_;
    AddressBatch batch_;         // as the source gave them
    long batchBefore_ = 0;       // addresses of the source before the batch
    std::vector<std::uint32_t> order_; // the batch in key order
    size_t batchAt_ = 0;         // in that order, the first not yet committed
    std::vector<data::AdrRecord> slice_;          // to be added in one call, as stored
    std::vector<long> slicePlaces_;               // their places in the source, from 1
    std::vector<data::AdrRecord> sent_;           // the slice added last, its answer maybe still to come
    std::vector<long> sentPlaces_;
    std::vector<std::vector<std::string>> rows_;  // their fields, as the call takes them
    long taken_ = 0;             // from the source so far
    long batchSize_ = FIRST_BATCH; // the next batch's
    long reportAt_ = 0;          // done at which progress is next told
    bool inputEnded_ = false;
    bool started_ = false;
    bool finished_ = false;
    std::chrono::steady_clock::time_point lastCommit_;
    std::chrono::steady_clock::duration commitTook_{}; // the last commit
    ImportResult result_;
};

// Whether the address, stored, would have a field cut.
bool wouldBeCut(const Address& address);

} // namespace exchange
