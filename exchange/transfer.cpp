#include "exchange/transfer.h"

#include "data/adr.h"
#include "exchange/export.h"
#include "runtime/files/keyed_file.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace exchange {

namespace {

using data::ADR;
using StoredFields = std::tuple<std::string, std::string, std::string, std::string, std::string>;

StoredFields stored(const data::AdrRecord& record)
{
    return {record.NAME.clip(), record.ZUSATZ.clip(), record.STRASSE.clip(), record.PLZ.clip(), record.ORT.clip()};
}

void fill(data::AdrRecord& record, const Address& address)
{
    record.NAME = address.name;
    record.ZUSATZ = address.zusatz;
    record.STRASSE = address.strasse;
    record.PLZ = address.plz;
    record.ORT = address.ort;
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

} // namespace

bool wouldBeCut(const Address& address)
{
    data::AdrRecord record;
    fill(record, address);
    return record.NAME.clip() != address.name || record.ZUSATZ.clip() != address.zusatz ||
           record.STRASSE.clip() != address.strasse || record.PLZ.clip() != address.plz ||
           record.ORT.clip() != address.ort;
}

ImportResult importAddresses(const std::vector<Address>& addresses, const ImportOptions& options)
{
    Importer importer(addresses, options);
    while (importer.step()) {
        if (options.progress && !options.progress(importer.done(), importer.total()) && !importer.finished())
            importer.cancel();
    }
    return importer.result();
}

Importer::Importer(const std::vector<Address>& addresses, const ImportOptions& options)
    : addresses_(addresses), options_(options)
{
    options_.progress = nullptr;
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

bool Importer::rollBack(const std::vector<StoredFields>& pending, const std::string& what)
{
    // The message tells the failed operation's error, not the roll-back's.
    const rt::ErrorState failed = rt::errorState();
    rt::rollbackTransaction(ADR);
    rt::restoreErrorState(failed);
    for (const auto& fields : pending)
        inFile_.erase(fields);
    return fail(what);
}

bool Importer::step()
{
    if (finished_)
        return false;
    if (!started_) {
        started_ = true;
        if (options_.skipExisting) {
            std::vector<Address> existing;
            if (!readAllAddresses(existing))
                return fail("The addresses in the file could not be read");
            data::AdrRecord record;
            for (const auto& address : existing) {
                fill(record, address);
                inFile_.insert(stored(record));
            }
        }
    }
    if (next_ >= addresses_.size()) {
        finished_ = true;
        rt::forgetCurrent(ADR);
        rt::setError(rt::error::NONE);
        return false;
    }
    const size_t perTransaction = options_.perTransaction > 0 ? static_cast<size_t>(options_.perTransaction) : 1;
    const size_t first = next_;
    const size_t end = std::min(addresses_.size(), first + perTransaction);
    rt::beginTransaction(ADR);
    if (rt::errorCode() != rt::error::NONE)
        return fail("The import could not write to the file");
    long added = 0;
    long skipped = 0;
    long cut = 0;
    std::vector<StoredFields> pending;
    for (size_t i = first; i < end; ++i) {
        fill(*ADR, addresses_[i]);
        StoredFields fields = stored(*ADR);
        if (options_.skipExisting && inFile_.contains(fields)) {
            ++skipped;
            continue;
        }
        const bool wasCut = wouldBeCut(addresses_[i]);
        rt::addRecord(ADR);
        if (rt::errorCode() != rt::error::NONE)
            return rollBack(pending, "Address " + std::to_string(i + 1) + " could not be added");
        ++added;
        cut += wasCut ? 1 : 0;
        if (options_.skipExisting) {
            inFile_.insert(fields);
            pending.push_back(std::move(fields));
        }
    }
    rt::commitTransaction(ADR);
    if (rt::errorCode() != rt::error::NONE)
        return rollBack(pending, "The import could not write to the file");
    result_.added += added;
    result_.skipped += skipped;
    result_.cut += cut;
    next_ = end;
    if (next_ >= addresses_.size()) {
        finished_ = true;
        rt::forgetCurrent(ADR);
        rt::setError(rt::error::NONE);
    }
    return true;
}

std::string counted(long n, const std::string& one, const std::string& many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace exchange
