#include "exchange/transfer.h"

#include "data/adr.h"
#include "exchange/export.h"
#include "exchange/sort_keys.h"
#include "runtime/files/keyed_file.h"
#include "runtime/text/counted.h"

#include <algorithm>
#include <string_view>
#include <thread>
#include <utility>

namespace exchange {

namespace {

using data::ADR;
using Clock = std::chrono::steady_clock;

void fill(data::AdrRecord& record, const Address& address)
{
    record.NAME = address.name;
    record.ZUSATZ = address.zusatz;
    record.STRASSE = address.strasse;
    record.PLZ = address.plz;
    record.ORT = address.ort;
}

void fill(data::AdrRecord& record, const AddressBatch& batch, size_t at)
{
    record.NAME = batch.field(at, AddressBatch::NAME);
    record.ZUSATZ = batch.field(at, AddressBatch::ZUSATZ);
    record.STRASSE = batch.field(at, AddressBatch::STRASSE);
    record.PLZ = batch.field(at, AddressBatch::PLZ);
    record.ORT = batch.field(at, AddressBatch::ORT);
}

// A field keeps its value as it is unless the value is cut or repaired.
bool cutIn(const rt::FixedText& stored, std::string_view value)
{
    return stored.clipView() != value;
}

bool cutIn(const data::AdrRecord& record, const Address& address)
{
    return cutIn(record.NAME, address.name) || cutIn(record.ZUSATZ, address.zusatz) ||
           cutIn(record.STRASSE, address.strasse) || cutIn(record.PLZ, address.plz) || cutIn(record.ORT, address.ort);
}

std::string failure(const std::string& what, long added)
{
    std::string message = what + ": " + rt::errorText();
    if (rt::errorCode() == rt::error::DRIVER_ERROR)
        message += " (" + rt::driverErrorText() + ")";
    return message + ". " + std::to_string(added) + (added == 1 ? " address was" : " addresses were") +
           " added before that; importing the file again with \"skip addresses already in the file\" adds "
           "only the rest.";
}

// The records' fields as the file services take them, into `rows` from
// `at` on, which then ends after them.
void putRows(std::vector<data::AdrRecord>& records, std::vector<std::vector<std::string>>& rows, size_t at)
{
    rows.resize(at + records.size());
    for (size_t k = 0; k < records.size(); ++k) {
        rows[at + k].resize(AddressBatch::FIELDS);
        for (int field = 0; field < AddressBatch::FIELDS; ++field)
            rows[at + k][static_cast<size_t>(field)] = records[k].field(field).clipView();
    }
}

enum class Found { No, Yes, ReadFailed };

// Whether a record with exactly these fields is in the file: those that
// share its key value follow one another in the key.
Found inFile(data::AdrRecord& buffer, const data::AdrRecord& wanted, const std::string& key)
{
    buffer = wanted;
    rt::setToKey(ADR.KEY_NAME);
    if (rt::errorCode() != rt::error::NONE)
        return Found::ReadFailed;
    for (rt::readNext(ADR); rt::errorCode() == rt::error::NONE; rt::readNext(ADR)) {
        if (buffer == wanted)
            return Found::Yes;
        if (rt::compareByKey(ADR.KEY_NAME, buffer.NAME.clip(), key) != 0)
            return Found::No;
    }
    return rt::errorCode() == rt::error::RECORD_NOT_AVAILABLE ? Found::No : Found::ReadFailed;
}

} // namespace

bool wouldBeCut(const Address& address)
{
    data::AdrRecord record;
    fill(record, address);
    return cutIn(record, address);
}

ImportResult importAddresses(AddressPull next, long total, const ImportOptions& options)
{
    Importer importer(std::move(next), total, options);
    while (importer.step()) {
    }
    return importer.result();
}

ImportResult importAddresses(const std::vector<Address>& addresses, const ImportOptions& options)
{
    Importer importer(addresses, options);
    while (importer.step()) {
    }
    return importer.result();
}

Importer::Importer(AddressPull next, long total, const ImportOptions& options)
    : next_(std::move(next)), total_(total), options_(options)
{
    options_.largestBatch = std::clamp(options_.largestBatch, 1L, long{1} << 30); // a batch's places fit 32 bits
    options_.largestBatchBytes = std::min(options_.largestBatchBytes, AddressBatch::LARGEST_BYTES);
    batchSize_ = std::min(FIRST_BATCH, options_.largestBatch);
}

Importer::Importer(const std::vector<Address>& addresses, const ImportOptions& options)
    : Importer(
          [&addresses, at = size_t(0)](Address& address) mutable {
              if (at >= addresses.size())
                  return false;
              address = addresses[at++];
              return true;
          },
          static_cast<long>(addresses.size()), options)
{
}

void Importer::cancel()
{
    if (finished_)
        return;
    finished_ = true;
    result_.cancelled = true;
}

bool Importer::fail(const std::string& what)
{
    finished_ = true;
    result_.failed = true;
    result_.message = failure(what, result_.added);
    return false;
}

bool Importer::rollBack(const std::string& what)
{
    // The message tells the failed operation's error, not the roll-back's.
    const rt::ErrorState failed = rt::errorState();
    rt::rollbackTransaction(ADR);
    rt::restoreErrorState(failed);
    return fail(what);
}

// The next batch from the source, before its transaction begins; false
// when the source refused to go on.
bool Importer::takeBatch()
{
    batch_.clear();
    order_.clear();
    batchAt_ = 0;
    batch_.reserve(static_cast<size_t>(batchSize_));
    batchBefore_ = taken_;
    SortKeys keys;
    keys.reserve(static_cast<size_t>(batchSize_));
    data::AdrRecord record;
    Address address;
    while (!inputEnded_ && static_cast<long>(batch_.size()) < batchSize_ && batch_.bytes() < options_.largestBatchBytes) {
        try {
            if (!next_(address)) {
                inputEnded_ = true;
                break;
            }
        } catch (const RefusedFile& refused) {
            batch_.clear();
            order_.clear();
            finished_ = true;
            result_.failed = true;
            result_.refused = true;
            result_.message = "The rest of the file cannot be read: " + refused.message + " " +
                              rt::counted(result_.added, "address was", "addresses were") + " added before that.";
            return false;
        }
        fill(record, address);
        ++taken_;
        keys.add(rt::keySortBytes(ADR.KEY_NAME, record.NAME.clipView()));
        batch_.add(record, cutIn(record, address));
    }
    order_ = keys.order();
    return true;
}

// The batch is read in key order, all over its memory: the texts of the
// address a few places ahead are brought into the cache while this one is
// added.
void Importer::fetchAhead(size_t at) const
{
    constexpr size_t TEXTS_AHEAD = 8;
    constexpr size_t CACHE_LINE = 64;
    if (at + TEXTS_AHEAD < order_.size()) {
        const char* texts = batch_.where(order_[at + TEXTS_AHEAD]);
        __builtin_prefetch(texts);
        __builtin_prefetch(texts + CACHE_LINE);
    }
}

// Tells the progress how far the import has got; false when it is to stop.
bool Importer::tell(long done)
{
    if (!options_.progress)
        return true;
    reportAt_ = done + std::max(1L, total_ / 100);
    if (!options_.progress(done, std::max(total_, done)))
        result_.cancelled = true;
    return !result_.cancelled;
}

void Importer::handOver() const
{
    const Clock::duration free = Clock::now() - lastCommit_;
    if (free < HAND_OVER)
        std::this_thread::sleep_for(HAND_OVER - free);
}

// Adds the batch's addresses from batchAt_ on, a slice at a time, until it
// is done or the transaction has run its time, its commit (as long as the
// last one took) included; at least one slice. False with what failed when
// a read or a write did.
bool Importer::addBatch(long& added, long& skipped, long& withoutAddress, long& cut, std::string& failed)
{
    const Clock::time_point began = Clock::now();
    const Clock::duration adding = options_.transactionTime - commitTook_;
    data::AdrRecord& buffer = *ADR; // the calling thread's, looked up once
    data::AdrRecord record;
    while (batchAt_ < order_.size()) {
        const long now = done() + added + skipped + withoutAddress;
        if (now >= reportAt_ && !tell(now))
            break;
        if (added + skipped > 0 && Clock::now() - began >= adding)
            break; // the rest of the batch goes into the next transaction
        size_t end = std::min(order_.size(), batchAt_ + SLICE);
        if (options_.progress) // the slice ends where progress is next told
            end = std::min(end, batchAt_ + static_cast<size_t>(std::max(1L, reportAt_ - now)));
        slice_.clear();
        slicePlaces_.clear();
        long sliceSkipped = 0;
        long sliceWithoutAddress = 0;
        long sliceCut = 0;
        for (size_t k = batchAt_; k < end; ++k) {
            fetchAhead(k);
            const size_t at = order_[k];
            if (options_.leaveOutWithoutAddress &&
                !hasPostalAddress(batch_.field(at, AddressBatch::STRASSE), batch_.field(at, AddressBatch::PLZ),
                                  batch_.field(at, AddressBatch::ORT))) {
                ++sliceWithoutAddress;
                continue;
            }
            fill(record, batch_, at);
            if (options_.skipExisting) {
                const std::string key = record.NAME.clip();
                const Found found = inSlice(record, key) ? Found::Yes : inFile(buffer, record, key);
                if (found == Found::ReadFailed) {
                    failed = "The addresses in the file could not be read";
                    return false;
                }
                if (found == Found::Yes) {
                    ++sliceSkipped;
                    continue;
                }
            }
            slice_.push_back(record);
            slicePlaces_.push_back(batchBefore_ + static_cast<long>(at) + 1);
            sliceCut += batch_.cut(at) ? 1 : 0;
        }
        const auto sliceAdded = static_cast<long>(slice_.size());
        if (!slice_.empty() && !addSlice()) {
            failed = refusal();
            return false;
        }
        batchAt_ = end;
        added += sliceAdded;
        skipped += sliceSkipped;
        withoutAddress += sliceWithoutAddress;
        cut += sliceCut;
    }
    return true;
}

// Whether the slice holds a record with exactly these fields: those that
// share its key value are the last ones of the slice, which is in key order.
bool Importer::inSlice(const data::AdrRecord& wanted, const std::string& key) const
{
    for (auto it = slice_.rbegin(); it != slice_.rend() && rt::compareByKey(ADR.KEY_NAME, it->NAME.clip(), key) == 0;
         ++it)
        if (*it == wanted)
            return true;
    return false;
}

// The slice's addresses in one call: on a server, one COPY for all of
// them rather than a statement for each. Without reads of the file
// between two slices, the call does not wait for the server's answer,
// which the next call (or the commit) takes: the server adds a slice while
// the next is made. The slice is then the one sent.
bool Importer::addSlice()
{
    putRows(slice_, rows_, 0);
    if (options_.skipExisting)
        rt::addRecords(ADR, rows_);
    else
        rt::sendRecords(ADR, rows_);
    if (rt::errorCode() != rt::error::NONE)
        return false;
    sent_.swap(slice_);
    sentPlaces_.swap(slicePlaces_);
    slice_.clear();
    slicePlaces_.clear();
    return true;
}

// What failed when the file refused a slice (the one sent before, whose
// answer came with the failure, or the one in hand): their addresses are
// added again one at a time, in a transaction of their own that is then
// rolled back, to name the one the file refuses by its place in the source.
std::string Importer::refusal()
{
    const rt::ErrorState sliceFailed = rt::errorState();
    rt::rollbackTransaction(ADR);
    rt::beginTransaction(ADR);
    if (rt::errorCode() == rt::error::NONE) {
        std::vector<long> places = sentPlaces_;
        places.insert(places.end(), slicePlaces_.begin(), slicePlaces_.end());
        putRows(sent_, rows_, 0);
        putRows(slice_, rows_, sent_.size());
        const long refused = rt::addEachRecord(ADR, rows_);
        if (refused >= 0 && refused < static_cast<long>(places.size()))
            return "Address " + std::to_string(places[static_cast<size_t>(refused)]) + " could not be added";
    }
    rt::restoreErrorState(sliceFailed);
    return "The import could not write to the file";
}

bool Importer::step()
{
    if (finished_)
        return false;
    if (!started_) {
        started_ = true;
        if (!takeBatch())
            return false;
    }
    if (batchAt_ >= batch_.size()) {
        finished_ = true;
        rt::forgetCurrent(ADR);
        rt::setError(rt::error::NONE);
        return false;
    }
    if (lastCommit_ != Clock::time_point())
        handOver();
    // What follows a write that found the server silent (the roll-back, the
    // look for a refused address) waits no longer than the rest of its bound.
    const rt::SharedServerWait bound;
    rt::beginTransaction(ADR);
    if (rt::errorCode() != rt::error::NONE)
        return fail("The import could not write to the file");
    long added = 0;
    long skipped = 0;
    long withoutAddress = 0;
    long cut = 0;
    std::string failed;
    if (!addBatch(added, skipped, withoutAddress, cut, failed))
        return rollBack(failed);
    const Clock::time_point committing = Clock::now();
    slice_.clear(); // the commit answers for the slice sent last
    slicePlaces_.clear();
    rt::commitTransaction(ADR);
    if (rt::errorCode() != rt::error::NONE) {
        // A connection lost (SQLSTATE class 08) leaves no refusal to look for.
        if (sent_.empty() || rt::driverErrorCode().starts_with("08"))
            return rollBack("The import could not write to the file");
        return rollBack(refusal());
    }
    sent_.clear();
    sentPlaces_.clear();
    lastCommit_ = Clock::now();
    result_.added += added;
    result_.skipped += skipped;
    result_.withoutAddress += withoutAddress;
    result_.cut += cut;
    if (result_.cancelled) {
        finished_ = true;
        return true;
    }
    commitTook_ = lastCommit_ - committing;
    // Each batch eight times as large as the one before, up to the
    // largest: the larger a sorted batch, the fewer pages of the key each
    // of its transactions writes, and the fewer commits a small one costs.
    if (batchAt_ >= batch_.size())
        batchSize_ = std::min(8 * batchSize_, options_.largestBatch);
    if (batchAt_ >= batch_.size() && !takeBatch())
        return true; // this transaction is committed; the rest cannot be read
    tell(done());
    if (batchAt_ >= batch_.size() || result_.cancelled) {
        finished_ = true;
        rt::forgetCurrent(ADR);
        rt::setError(rt::error::NONE);
    }
    return true;
}

} // namespace exchange
