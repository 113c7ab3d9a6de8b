#pragma once
// An address as read from a file or written to one: the five fields of the
// address record in UTF-8, as long as the file had them. The record cuts
// them to its widths when they are stored.

#include <string>
#include <string_view>
#include <vector>

namespace exchange {

struct Address {
    std::string name;
    std::string zusatz;  // addition line
    std::string strasse; // street
    std::string plz;     // postal code
    std::string ort;     // city
    friend bool operator==(const Address&, const Address&) = default;
};

// Whether an address says where it goes: a street, a postal code or a
// city. A contact kept for its e-mail address or telephone has none of them
// and would print as a label that cannot be sent.
inline bool hasPostalAddress(std::string_view strasse, std::string_view plz, std::string_view ort)
{
    for (const std::string_view field : {strasse, plz, ort})
        if (field.find_first_not_of(' ') != std::string_view::npos)
            return true;
    return false;
}
inline bool hasPostalAddress(const Address& address)
{
    return hasPostalAddress(address.strasse, address.plz, address.ort);
}

// What is wrong with a file that is refused, in plain words; nothing of it
// is stored.
struct RefusedFile {
    std::string message;
};

// A value for a one-line field: line breaks inside become ", ", other
// control characters a blank, blanks around it are dropped.
std::string oneLine(std::string_view value);

} // namespace exchange
