/*
 * Walks the open address file along the NAME key and turns its records into CSV rows or vCards.
 * Both readers go the same way: set to the start of the key, then read on until
 * RECORD_NOT_AVAILABLE, checking the shared error state after each call. One gathers the records
 * in a vector, which exportText can then format without touching the file. The other formats each
 * record straight from the ADR buffer and hands the text on in pieces.
 */
#include "exchange/export.h"

#include "data/adr.h"
#include "exchange/csv.h"
#include "exchange/vcard.h"
#include "runtime/files/keyed_file.h"

namespace exchange {

using data::ADR;

// After a failed read the vector still holds the addresses read before it.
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
    // Running out of records is the normal end of the loop, so its error is cleared and not left
    // for the caller to find.
    rt::setError(rt::error::NONE);
    return true;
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

ExportResult exportAddresses(const ExportOptions& options, const std::function<bool(std::string_view)>& write)
{
    // Pieces of about this size: few calls, little memory.
    constexpr size_t PIECE = 64 * 1024;
    ExportResult result;
    std::string piece;
    const bool csv = options.format == Format::Csv;
    if (csv) {
        if (options.byteOrderMark)
            piece += "\xEF\xBB\xBF";
        appendCsvRow(piece, {"Name", "Zusatz", "Strasse", "PLZ", "Ort"}, options.separator);
    }
    // The piece is emptied even when it was refused. An empty one is not written: a vCard export
    // of a file without records calls `write` not once, a CSV export once with its header row.
    auto pass = [&write, &piece, &result] {
        if (!piece.empty() && !write(piece))
            result.writeFailed = true;
        piece.clear();
        return !result.writeFailed;
    };
    rt::setToStart(ADR.KEY_NAME);
    if (rt::errorCode() != rt::error::NONE) {
        result.readFailed = true;
        return result;
    }
    for (;;) {
        rt::readNext(ADR);
        if (rt::errorCode() == rt::error::RECORD_NOT_AVAILABLE)
            break;
        if (rt::errorCode() != rt::error::NONE) {
            result.readFailed = true;
            return result;
        }
        // The record's texts go into the row as they are stored, without a copy.
        const data::AdrRecord& record = *ADR;
        if (csv) {
            // These views are good for this round only, as the next readNext fills the buffer
            // anew.
            const std::string_view cells[] = {record.NAME.clipView(), record.ZUSATZ.clipView(),
                                              record.STRASSE.clipView(), record.PLZ.clipView(),
                                              record.ORT.clipView()};
            appendCsvRow(piece, cells, options.separator);
        } else {
            appendVcard(piece, {record.NAME.clip(), record.ZUSATZ.clip(), record.STRASSE.clip(), record.PLZ.clip(),
                                record.ORT.clip()});
        }
        ++result.exported;
        // Tested after a whole address, so a piece ends between two rows or cards and can be
        // longer than PIECE by part of one.
        if (piece.size() >= PIECE && !pass())
            return result;
    }
    rt::setError(rt::error::NONE);
    // The rest that did not fill a piece; a refusal is kept in result.writeFailed.
    pass();
    return result;
}

} // namespace exchange
