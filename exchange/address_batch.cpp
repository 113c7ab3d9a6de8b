/*
 * Packs addresses into one string and records where each field ends; a field starts where the one
 * before it ended, the very first at 0.
 */
#include "exchange/address_batch.h"

namespace exchange {

void AddressBatch::clear()
{
    texts_.clear();
    ends_.clear();
}

void AddressBatch::reserve(size_t addresses)
{
    constexpr size_t TYPICAL_BYTES = 64; // of an address's five fields
    texts_.reserve(addresses * TYPICAL_BYTES);
    ends_.reserve(addresses * FIELDS);
}

void AddressBatch::add(const Address& address)
{
    for (const std::string* text : {&address.name, &address.zusatz, &address.strasse, &address.plz, &address.ort}) {
        texts_ += *text;
        ends_.push_back(texts_.size());
    }
}

std::string_view AddressBatch::field(size_t address, FieldIndex field) const
{
    // PLZ of address 1 is entry 1 * 5 + 3 = 8, from ends_[7] to ends_[8]. A later add() or clear()
    // can invalidate the view.
    const size_t at = address * FIELDS + static_cast<size_t>(field);
    const size_t begin = at == 0 ? 0 : ends_[at - 1];
    return std::string_view(texts_).substr(begin, ends_[at] - begin);
}

} // namespace exchange
