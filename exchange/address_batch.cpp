/*
 * Packs the fields of many addresses end to end in one text and finds each again by its stored end
 * offset.
 */
#include "exchange/address_batch.h"

namespace exchange {

void AddressBatch::clear()
{
    texts_.clear();
    ends_.clear();
    cut_.clear();
}

void AddressBatch::reserve(size_t addresses)
{
    constexpr size_t TYPICAL_BYTES = 64; // of an address's five fields
    texts_.reserve(addresses * TYPICAL_BYTES);
    ends_.reserve(addresses * FIELDS);
    cut_.reserve(addresses);
}

void AddressBatch::add(const data::AdrRecord& stored, bool cut)
{
    // Must keep the order of FieldIndex, by which field() finds them.
    const std::initializer_list<const rt::FixedText*> fields = {&stored.NAME, &stored.ZUSATZ, &stored.STRASSE,
                                                                &stored.PLZ, &stored.ORT};
    for (const rt::FixedText* text : fields) {
        texts_ += text->clipView();
        // Fits 32 bits as long as the caller ends the batch before LARGEST_BYTES.
        ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
    }
    cut_.push_back(cut);
}

std::string_view AddressBatch::field(size_t address, FieldIndex field) const
{
    // PLZ of address 2 is entry 2 * 5 + 3 = 13 and begins where entry 12 ends.
    const size_t at = address * FIELDS + static_cast<size_t>(field);
    const size_t begin = at == 0 ? 0 : ends_[at - 1];
    return std::string_view(texts_).substr(begin, ends_[at] - begin);
}

} // namespace exchange
