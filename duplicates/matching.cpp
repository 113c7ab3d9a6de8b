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

void foldAddress(const Address& address, Folded& into)
{
    into.key.clear();
    into.street.clear();
    appendFoldedName(address.name, into.key);
    if (into.key.empty())
        return;
    thread_local FoldedStreet street;
    foldStreet(address.strasse, street);
    // A unit separator cannot be part of a folded text.
    const char gap = '\x1f';
    into.key += gap;
    const size_t plzAt = into.key.size();
    appendFoldedPlace(address.plz, into.key);
    const bool noPlz = into.key.size() == plzAt;
    into.key += gap;
    into.key += street.number;
    if (noPlz) {
        into.key += gap;
        appendFoldedPlace(address.ort, into.key);
    }
    into.street.assign(street.street);
}

Folded foldedAddress(const Address& address)
{
    Folded folded;
    foldAddress(address, folded);
    return folded;
}

int editDistance(std::string_view a, std::string_view b, int limit)
{
    if (a.size() > b.size())
        std::swap(a, b);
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
