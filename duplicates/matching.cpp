/*
 * Decides whether two addresses match by folding each into a key and a street, then comparing the
 * keys exactly and the streets by edit distance. The cheap key test comes first, so the distance
 * is computed only for pairs whose keys agree.
 */
#include "duplicates/matching.h"

#include <algorithm>
#include <vector>

namespace duplicates {

const std::string& field(const Address& address, int index)
{
    switch (index) {
    case 0: return address.name;
    case 1: return address.zusatz;
    case 2: return address.strasse;
    case 3: return address.plz;
    default: return address.ort;
    }
}

Folded foldedAddress(const Address& address)
{
    Folded folded;
    const std::string name = foldedName(address.name);
    if (name.empty())
        return folded;
    FoldedStreet street = foldedStreet(address.strasse);
    const std::string plz = foldedPlace(address.plz);
    // A unit separator cannot be part of a folded text.
    const char gap = '\x1f';
    // Without the gaps, postal code 1234 with number 56 and 12345 with 6 would give one key.
    folded.key = name + gap + plz + gap + street.number;
    // Only a key without a postal code gets this further part, so it never equals a key that has
    // one.
    if (plz.empty())
        folded.key += gap + foldedPlace(address.ort);
    folded.street = std::move(street.street);
    return folded;
}

int editDistance(std::string_view a, std::string_view b, int limit)
{
    if (a.size() > b.size())
        std::swap(a, b);
    // One edit changes the length by at most one, so the difference in length is a lower bound.
    if (b.size() - a.size() > static_cast<size_t>(limit))
        return limit + 1;
    // One row of the table of edits between the starts of a and b.
    std::vector<int> row(a.size() + 1);
    for (size_t i = 0; i <= a.size(); ++i)
        row[i] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
        int diagonal = row[0];
        row[0] = static_cast<int>(j);
        int smallest = row[0];
        for (size_t i = 1; i <= a.size(); ++i) {
            const int above = row[i];
            row[i] = std::min({above + 1, row[i - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
            smallest = std::min(smallest, row[i]);
        }
        // Later rows cannot fall below this row's smallest value, so the result is already
        // settled.
        if (smallest > limit)
            return limit + 1;
    }
    return std::min(row[a.size()], limit + 1);
}

bool probablySame(const Folded& a, const Folded& b)
{
    return !a.key.empty() && a.key == b.key && editDistance(a.street, b.street, STREET_EDITS) <= STREET_EDITS;
}

bool probablySame(const Address& a, const Address& b)
{
    return probablySame(foldedAddress(a), foldedAddress(b));
}

} // namespace duplicates
