#pragma once
// Addresses waiting to be added, kept close together: their fields one
// after another in one text, so that a large batch takes little memory
// and no allocation of its own for each address.

#include "exchange/address.h"

#include <string>
#include <string_view>
#include <vector>

namespace exchange {

class AddressBatch {
public:
    enum FieldIndex { NAME, ZUSATZ, STRASSE, PLZ, ORT, FIELDS };

    void clear();
    void reserve(size_t addresses);
    void add(const Address& address);
    size_t size() const { return ends_.size() / FIELDS; }
    size_t bytes() const { return texts_.size(); } // of the fields' texts
    std::string_view field(size_t address, FieldIndex field) const;
    // Where the address's fields lie, to fetch them into the cache ahead.
    const char* where(size_t address) const { return texts_.data() + start(address); }

private:
    size_t start(size_t address) const { return address == 0 ? 0 : ends_[address * FIELDS - 1]; }
    std::string texts_;
    std::vector<size_t> ends_; // of each field in texts_
};

} // namespace exchange
