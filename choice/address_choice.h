#pragma once
// A choice of addresses: the postal codes from–to, the city, the names
// from–to, only complete addresses, or any of them together; without any,
// all addresses. Every
// label run, catalogue-sheet run, list run and export prints the chosen
// addresses only, in name order, until the choice is set back to all.

#include <string>
#include <string_view>

namespace choice {

struct AddressChoice {
    // Postal codes compared as texts of five characters: "01067" to "01999".
    std::string plzFrom;
    std::string plzTo;
    // The city, as the name key compares texts (case and accents aside).
    std::string city;
    // Names in name order: from the first at or after namesFrom to the
    // last that begins with namesTo.
    std::string namesFrom;
    std::string namesTo;
    // Only addresses that can be sent: a name, a street and a city.
    bool complete = false;

    bool all() const
    {
        return plzFrom.empty() && plzTo.empty() && city.empty() && namesFrom.empty() && namesTo.empty() && !complete;
    }
    friend bool operator==(const AddressChoice&, const AddressChoice&) = default;
};

// The choice in words, as the status bar and the summaries name it:
// "PLZ 80000–81999, Ort München, Namen A–M, with name, street and city";
// empty for all addresses.
std::string describe(const AddressChoice& chosen);

// What keeps a choice from being used, in words; empty when it can be.
// A range needs both its ends, and a reversed one holds nothing.
std::string problemWith(const AddressChoice& chosen);

// The batch program's ranges, "80000-81999" and "A..M": false when the
// text is not of that form or an end is missing.
bool readPlzRange(std::string_view text, AddressChoice& into);
bool readNameRange(std::string_view text, AddressChoice& into);

} // namespace choice
