#include "exchange/transfer.h"

#include "data/adr.h"
#include "exchange/csv.h"
#include "exchange/vcard.h"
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

bool readAllAddresses(std::vector<Address>& addresses)
{
    addresses.clear();
    rt::setToStart(ADR.KEY_NAME);
    if (rt::errorCode() != rt::error::NONE)
        return false;
    for (;;) {
        rt::readNext(ADR);
        if (rt::errorCode() == rt::error::RECORD_NOT_AVAILABLE)
            break;
        if (rt::errorCode() != rt::error::NONE)
            return false;
        addresses.push_back({ADR->NAME.clip(), ADR->ZUSATZ.clip(), ADR->STRASSE.clip(), ADR->PLZ.clip(),
                             ADR->ORT.clip()});
    }
    rt::setError(rt::error::NONE);
    return true;
}

ImportResult importAddresses(const std::vector<Address>& addresses, const ImportOptions& options)
{
    ImportResult result;
    std::set<StoredFields> inFile;
    if (options.skipExisting) {
        std::vector<Address> existing;
        if (!readAllAddresses(existing)) {
            result.failed = true;
            result.message = failure("The addresses in the file could not be read", 0);
            return result;
        }
        data::AdrRecord record;
        for (const auto& address : existing) {
            fill(record, address);
            inFile.insert(stored(record));
        }
    }
    const long total = static_cast<long>(addresses.size());
    const size_t perTransaction = options.perTransaction > 0 ? static_cast<size_t>(options.perTransaction) : 1;
    for (size_t first = 0; first < addresses.size(); first += perTransaction) {
        rt::beginTransaction(ADR);
        if (rt::errorCode() != rt::error::NONE) {
            result.failed = true;
            result.message = failure("The import could not write to the file", result.added);
            return result;
        }
        long added = 0;
        long skipped = 0;
        long cut = 0;
        std::vector<StoredFields> pending;
        for (size_t i = first; i < addresses.size() && i < first + perTransaction; ++i) {
            fill(*ADR, addresses[i]);
            StoredFields fields = stored(*ADR);
            if (options.skipExisting && inFile.contains(fields)) {
                ++skipped;
                continue;
            }
            const bool wasCut = wouldBeCut(addresses[i]);
            rt::addRecord(ADR);
            if (rt::errorCode() != rt::error::NONE) {
                const rt::ErrorState failed = rt::errorState();
                rt::rollbackTransaction(ADR);
                rt::restoreErrorState(failed);
                result.failed = true;
                result.message = failure("Address " + std::to_string(i + 1) + " could not be added", result.added);
                return result;
            }
            ++added;
            cut += wasCut ? 1 : 0;
            if (options.skipExisting) {
                inFile.insert(fields);
                pending.push_back(std::move(fields));
            }
        }
        rt::commitTransaction(ADR);
        if (rt::errorCode() != rt::error::NONE) {
            const rt::ErrorState failed = rt::errorState();
            rt::rollbackTransaction(ADR);
            rt::restoreErrorState(failed);
            for (const auto& fields : pending)
                inFile.erase(fields);
            result.failed = true;
            result.message = failure("The import could not write to the file", result.added);
            return result;
        }
        result.added += added;
        result.skipped += skipped;
        result.cut += cut;
        const long done = static_cast<long>(std::min(addresses.size(), first + perTransaction));
        if (options.progress && !options.progress(done, total) && done < total) {
            result.cancelled = true;
            return result;
        }
    }
    rt::forgetCurrent(ADR);
    rt::setError(rt::error::NONE);
    return result;
}

std::string exportText(const std::vector<Address>& addresses, Format format)
{
    std::string out;
    if (format == Format::Csv) {
        appendCsvRow(out, {"Name", "Zusatz", "Strasse", "PLZ", "Ort"});
        for (const auto& a : addresses)
            appendCsvRow(out, {a.name, a.zusatz, a.strasse, a.plz, a.ort});
    } else {
        for (const auto& a : addresses)
            appendVcard(out, a);
    }
    return out;
}

} // namespace exchange
