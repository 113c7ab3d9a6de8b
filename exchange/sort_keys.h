#pragma once
// The names of an import's batch, sorted into the order of the name key.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// A batch's names in key order. The sort compares the first eight of each
// name's sort bytes as one number; only the bytes after them are kept, for
// the names whose first eight agree. At most 2^32 names of at most 4 GiB.
class SortKeys {
public:
    void add(std::string_view bytes)
    {
        std::uint64_t head = 0;
        for (size_t k = 0; k < HEAD_BYTES; ++k)
            head = (head << 8) | (k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u);
        entries_.push_back({head, static_cast<std::uint32_t>(entries_.size()), static_cast<std::uint32_t>(bytes.size())});
        if (bytes.size() > HEAD_BYTES)
            tails_ += bytes.substr(HEAD_BYTES);
        tailEnds_.push_back(static_cast<std::uint32_t>(tails_.size()));
    }

    void reserve(size_t names)
    {
        constexpr size_t TYPICAL_TAIL = 16; // sort bytes of a name after its first eight
        entries_.reserve(names);
        tailEnds_.reserve(names);
        tails_.reserve(names * TYPICAL_TAIL);
    }

    // The indices in the order added, sorted; equal names keep that order.
    std::vector<std::uint32_t> order()
    {
        std::sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
            if (a.head != b.head)
                return a.head < b.head;
            // The same first eight bytes, or as many as the shorter has
            // with zeros after them: the rest, then the length, decide.
            const int rest = tail(a.index).compare(tail(b.index));
            if (rest != 0)
                return rest < 0;
            return a.length != b.length ? a.length < b.length : a.index < b.index;
        });
        std::vector<std::uint32_t> sorted;
        sorted.reserve(entries_.size());
        for (const Entry& entry : entries_)
            sorted.push_back(entry.index);
        return sorted;
    }

private:
    static constexpr size_t HEAD_BYTES = sizeof(std::uint64_t);
    struct Entry {
        std::uint64_t head;
        std::uint32_t index;
        std::uint32_t length; // of all its sort bytes
    };
    std::string_view tail(std::uint32_t index) const
    {
        const std::uint32_t begin = index == 0 ? 0 : tailEnds_[index - 1];
        return std::string_view(tails_).substr(begin, tailEnds_[index] - begin);
    }
    std::vector<Entry> entries_;
    std::string tails_;                   // each name's sort bytes after the first eight
    std::vector<std::uint32_t> tailEnds_; // by index
};

} // namespace exchange
