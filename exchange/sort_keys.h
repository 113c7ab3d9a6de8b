#pragma once
// The names of an import's batch, sorted into the order of the name key.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// A batch's names in key order. Each name's sort bytes are kept one after
// another, and the sort compares their first eight bytes as one number,
// the rest only where those agree.
class SortKeys {
public:
    void add(const std::string& bytes)
    {
        std::uint64_t head = 0;
        for (size_t k = 0; k < sizeof head; ++k)
            head = (head << 8) | (k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u);
        entries_.push_back({head, all_.size(), bytes.size(), entries_.size()});
        all_ += bytes;
    }

    void reserve(size_t names)
    {
        constexpr size_t TYPICAL_BYTES = 64; // of a name's sort bytes
        entries_.reserve(names);
        all_.reserve(names * TYPICAL_BYTES);
    }

    // The indices in the order added, sorted; equal names keep that order.
    std::vector<size_t> order()
    {
        const std::string_view all = all_;
        std::sort(entries_.begin(), entries_.end(), [all](const Entry& a, const Entry& b) {
            if (a.head != b.head)
                return a.head < b.head;
            const int bytes = all.substr(a.at, a.length).compare(all.substr(b.at, b.length));
            return bytes != 0 ? bytes < 0 : a.index < b.index;
        });
        std::vector<size_t> sorted;
        sorted.reserve(entries_.size());
        for (const Entry& entry : entries_)
            sorted.push_back(entry.index);
        return sorted;
    }

private:
    struct Entry {
        std::uint64_t head;
        size_t at;
        size_t length;
        size_t index;
    };
    std::vector<Entry> entries_;
    std::string all_;
};

} // namespace exchange
