#pragma once
// When two addresses are probably one person or firm: the same folded
// name, postal code and house number, and streets at most two edits apart
// once folded (none for the same street, one or two for a typo). Different
// house numbers or postal codes never meet; neither does the same name in
// another town.

#include "duplicates/folding.h"
#include "exchange/address.h"

#include <string>
#include <string_view>

namespace duplicates {

// An address as the file stores it: the five fields in UTF-8, without
// their trailing blanks.
using Address = exchange::Address;

inline constexpr int FIELD_COUNT = 5;
// A field by its number, from 0, in the record's order.
const std::string& field(const Address& address, int index);

inline constexpr int STREET_EDITS = 2;

// What an address is compared by.
struct Folded {
    std::string key; // name, postal code and house number; empty: never grouped
    std::string street;
};

// Folds an address. The key holds the folded name, postal code and house
// number, and the city where the postal code is missing; an address
// without a name has no key, since a name is what makes it someone's.
Folded foldedAddress(const Address& address);
void foldAddress(const Address& address, Folded& into); // in the room its texts had

// Whether two folded addresses are probably the same.
bool probablySame(const Folded& a, const Folded& b);
bool probablySame(const Address& a, const Address& b);

} // namespace duplicates
