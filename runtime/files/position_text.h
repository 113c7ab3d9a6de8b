#pragma once
// A position: the record id and the record's key value, as
// "<id>:<key value>", e.g. "17:Müller". The id finds the record again
// wherever its key has moved; the key value puts the sequence back into
// key order when the record has gone. The key value is the rest of the
// text after the first colon and may hold any character; trailing blanks
// are dropped (positions are kept in blank-padded texts, and key values
// are stored without them).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt::files {

struct Position {
    std::int64_t id = 0;
    std::string keyValue;
};

std::string formatPosition(const Position& position);
// Nothing for a text that is not a position.
std::optional<Position> parsePosition(std::string_view text);

} // namespace rt::files
