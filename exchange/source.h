#pragma once
// A file of addresses from elsewhere, read as it will be imported: its
// kind (CSV or vCard) and encoding recognised, the columns mapped, each
// choice open to the user.

#include "exchange/address.h"
#include "exchange/csv.h"
#include "exchange/encoding.h"
#include "exchange/mapping.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

enum class Format { Csv, Vcard };

// What the user chose; what is not chosen is recognised from the file.
struct SourceChoices {
    std::optional<Encoding> encoding;
    std::optional<char> separator;
    std::optional<Mapping> mapping;
};

struct Source {
    Format format = Format::Csv;
    Encoding encoding = Encoding::Utf8;
    char separator = ',';  // CSV
    Mapping mapping;       // CSV
    Rows rows;             // CSV, as read
    std::vector<Address> addresses;
    // readSource: for each address, the columns of its values left out for
    // want of room (AddressStream::leftOut).
    std::vector<std::vector<std::string>> valuesLeftOut;
    long nameless = 0;     // rows or cards with no name, left out
    // Whether the file's postal codes have five digits, so that one of four
    // has probably lost its leading zero.
    bool fiveDigitCodes = false;
    // Whether a column of the street, postal code or city is recognised; a
    // vCard always has them.
    bool addressColumns = true;
    std::vector<std::string> leftOut; // headings of the columns not imported
};

// All the addresses of bytes in memory, for small files and tests; a file
// is read with an AddressStream. Refused, in plain words, when the bytes
// are empty, binary, not CSV or vCard, or hold no address.
Source readSource(std::string_view bytes, const SourceChoices& choices = {});

} // namespace exchange
