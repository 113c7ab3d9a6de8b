#pragma once
// Addresses waiting to be added, kept close together: each field as the
// record stores it, one after another in one text, so that a large batch
// takes little memory and no allocation of its own for each address.

#include "data/adr.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

class AddressBatch {
public:
    enum FieldIndex { NAME, ZUSATZ, STRASSE, PLZ, ORT, FIELDS };
    // A batch ends before its texts reach this many bytes; a stored
    // address is at most a few hundred.
    static constexpr size_t LARGEST_BYTES = size_t{1} << 30;

    void clear();
    void reserve(size_t addresses);
    // The address as it will be stored, and whether storing it cut a field.
    void add(const data::AdrRecord& stored, bool cut);
    size_t size() const { return cut_.size(); }
    size_t bytes() const { return texts_.size(); } // of the fields' texts
    std::string_view field(size_t address, FieldIndex field) const;
    bool cut(size_t address) const { return cut_[address]; }
    // Where the address's fields lie, to fetch them into the cache ahead.
    const char* where(size_t address) const { return texts_.data() + start(address); }

private:
    size_t start(size_t address) const { return address == 0 ? 0 : ends_[address * FIELDS - 1]; }
    std::string texts_;
    std::vector<std::uint32_t> ends_; // of each field in texts_
    std::vector<bool> cut_;
};

} // namespace exchange
