/*
 * Folds an address into a key that must match exactly and a street that may differ by up to
 * STREET_EDITS edits, and compares addresses by both.
 */
#include "duplicates/matching.h"

#include "runtime/text/edit_distance.h"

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
    // Without it, postal code 1234 with number 56 would give the same key as 12345 with 6.
    into.key += gap;
    const size_t plzAt = into.key.size();
    appendFoldedPlace(address.plz, into.key);
    const bool noPlz = into.key.size() == plzAt;
    into.key += gap;
    into.key += street.number;
    // The city joins the key only when the postal code folds to nothing, to keep namesakes in
    // different towns apart.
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

bool probablySame(const Folded& a, const Folded& b)
{
    // Two empty keys are equal, so the first test keeps nameless addresses from matching each
    // other.
    return !a.key.empty() && a.key == b.key && rt::editDistance(a.street, b.street, STREET_EDITS) <= STREET_EDITS;
}

bool probablySame(const Address& a, const Address& b)
{
    return probablySame(foldedAddress(a), foldedAddress(b));
}

} // namespace duplicates
