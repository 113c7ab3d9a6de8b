/*
 * Turns the address file's records into CSV or vCard text, in two ways. readAllAddresses and
 * exportText work with the whole list in memory; Exporter fills a buffer record by record and
 * hands it to the write function when it is large enough, and exportAddresses runs an Exporter to
 * its end. The file services report the end of the file as an error, which both readers set back
 * to none, so that an error state left standing means a failed read.
 */
#include "exchange/export.h"

#include "data/adr.h"
#include "exchange/csv.h"
#include "exchange/vcard.h"
#include "runtime/files/keyed_file.h"

#include <limits>

namespace exchange {

using data::ADR;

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

// The separator is the comma and no mark is written. An empty list gives the header row alone as
// CSV, nothing as vCard.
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

namespace {
// Pieces of about this size: few calls, little memory.
constexpr size_t PIECE = 64 * 1024;
} // namespace

Exporter::Exporter(ExportOptions options, ExportWrite write) : options_(options), write_(std::move(write)) {}

// An empty piece is not written. A refusal stays in the result, so every later call returns false
// too.
bool Exporter::pass()
{
    if (!piece_.empty() && !write_(piece_))
        result_.writeFailed = true;
    piece_.clear();
    return !result_.writeFailed;
}

// The place in the file is kept by the file services, not here: each step goes on with readNext,
// so nothing may move ADR's position between two steps.
bool Exporter::step(long records)
{
    if (finished_)
        return false;
    const bool csv = options_.format == Format::Csv;
    if (!started_) {
        started_ = true;
        if (csv) {
            if (options_.byteOrderMark)
                piece_ += "\xEF\xBB\xBF";
            appendCsvRow(piece_, {"Name", "Zusatz", "Strasse", "PLZ", "Ort"}, options_.separator);
        }
        rt::setToStart(ADR.KEY_NAME);
        if (rt::errorCode() != rt::error::NONE) {
            result_.readFailed = true;
            finished_ = true;
            return false;
        }
    }
    for (long read = 0; read < records; ++read) {
        rt::readNext(ADR);
        if (rt::errorCode() == rt::error::RECORD_NOT_AVAILABLE) {
            rt::setError(rt::error::NONE);
            finished_ = true;
            // The last piece may be refused as well; false is returned either way, and only the
            // result tells the difference.
            pass();
            return false;
        }
        if (rt::errorCode() != rt::error::NONE) {
            result_.readFailed = true;
            finished_ = true;
            return false;
        }
        // The record's texts go into the row as they are stored, without a copy.
        const data::AdrRecord& record = *ADR;
        if (csv) {
            // These views point into the record buffer, which the next read fills anew; the row
            // must be in piece_ before that.
            const std::string_view cells[] = {record.NAME.clipView(), record.ZUSATZ.clipView(),
                                              record.STRASSE.clipView(), record.PLZ.clipView(),
                                              record.ORT.clipView()};
            appendCsvRow(piece_, cells, options_.separator);
        } else {
            appendVcard(piece_, {record.NAME.clip(), record.ZUSATZ.clip(), record.STRASSE.clip(), record.PLZ.clip(),
                                 record.ORT.clip()});
        }
        ++result_.exported;
        // Tested after a whole record, so a piece may be somewhat larger than PIECE but never ends
        // inside a row or card.
        if (piece_.size() >= PIECE && !pass()) {
            finished_ = true;
            return false;
        }
    }
    return true;
}

ExportResult exportAddresses(const ExportOptions& options, const ExportWrite& write)
{
    Exporter exporter(options, write);
    // A step this large returns only when the export is finished.
    while (exporter.step(std::numeric_limits<long>::max())) {
    }
    return exporter.result();
}

} // namespace exchange
