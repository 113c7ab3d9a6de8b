#include "exchange/export.h"

#include "data/adr.h"
#include "exchange/csv.h"
#include "exchange/vcard.h"
#include "runtime/files/keyed_file.h"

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
