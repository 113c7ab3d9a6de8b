#pragma once
// Addresses into the open address file and out of it. Both work in the
// calling procedure thread's record buffer and error state, through the
// file services, as the form adds and the browse reads.

#include "exchange/address.h"
#include "exchange/source.h"

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace exchange {

// Addresses per write transaction: long enough to be quick, short enough
// that another workstation waits only a moment for its own write.
inline constexpr int ADDRESSES_PER_TRANSACTION = 200;

struct ImportOptions {
    // An address whose five fields, as they would be stored, equal those of
    // one in the file (or one added before it) is not added again.
    bool skipExisting = false;
    int perTransaction = ADDRESSES_PER_TRANSACTION;
    // Called after each transaction with the addresses done so far; false
    // stops the import there, with what is committed kept.
    std::function<bool(long done, long total)> progress;
};

struct ImportResult {
    long added = 0;
    long skipped = 0;    // already in the file
    long cut = 0;        // added with a field cut to its width
    bool cancelled = false;
    bool failed = false; // the file services refused a write: see `message`
    std::string message; // what failed, with how many were added
};

// The file must be open. A failed write rolls back its own transaction
// only: the addresses of the transactions before it stay added.
ImportResult importAddresses(const std::vector<Address>& addresses, const ImportOptions& options = {});

// The same import one transaction at a time, for a procedure that shows
// how far it has got and lets the user stop it between two transactions.
// The addresses must outlive it; the options' progress is not called.
class Importer {
public:
    Importer(const std::vector<Address>& addresses, const ImportOptions& options);

    // Adds the next transaction's addresses: true when they are committed.
    // False once every address is done, the import is cancelled or a write
    // failed (the result says which).
    bool step();
    void cancel(); // what is committed stays
    bool finished() const { return finished_; }
    long done() const { return static_cast<long>(next_); } // addresses added, skipped or passed
    long total() const { return static_cast<long>(addresses_.size()); }
    const ImportResult& result() const { return result_; }

private:
    using StoredFields = std::tuple<std::string, std::string, std::string, std::string, std::string>;
    bool fail(const std::string& what);
    bool rollBack(const std::vector<StoredFields>& pending, const std::string& what);
    const std::vector<Address>& addresses_;
    ImportOptions options_;
    std::set<StoredFields> inFile_;
    bool started_ = false;
    bool finished_ = false;
    size_t next_ = 0;
    ImportResult result_;
};

// Whether the address, stored, would have a field cut.
bool wouldBeCut(const Address& address);

// "1 address", "2 addresses": a count in the words of a summary.
std::string counted(long n, const std::string& one, const std::string& many);

} // namespace exchange
