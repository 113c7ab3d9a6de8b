#pragma once
// Rows in the binary form of the server's COPY: each value its length and
// its bytes as they are, so that no byte of a text (a tab, a line break, a
// backslash, "\.") means anything but itself, and nothing is escaped.

#include <cstdint>
#include <string>
#include <string_view>

namespace rt::files::server {

class CopyRows {
public:
    // Rows of `columns` values each.
    explicit CopyRows(int columns);

    void reserve(size_t bytes) { data_.reserve(bytes); }
    void beginRow();
    void int4(std::int32_t value);
    // A text or byte string; a text must be valid UTF-8 without a zero
    // character, as the server's text takes it.
    void bytes(std::string_view value);
    // The trailer after the last row.
    void finish();
    // The data made since the last clear(), to be sent in pieces.
    std::string_view data() const { return data_; }
    size_t size() const { return data_.size(); }
    void clear() { data_.clear(); }

private:
    void put(std::uint32_t value, int bytes);
    std::string data_;
    int columns_;
};

} // namespace rt::files::server
