#include "runtime/files/position_text.h"

#include <limits>

namespace rt::files {

std::string formatPosition(const Position& position)
{
    return std::to_string(position.id) + ":" + position.keyValue;
}

std::optional<Position> parsePosition(std::string_view text)
{
    const auto last = text.find_last_not_of(' ');
    text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || text[0] == '0')
        return std::nullopt;
    // Record ids are from 1; the largest id is left out so that "up to and
    // including" this id can be said as "below the next".
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max() - 1;
    std::int64_t id = 0;
    for (char digit : text.substr(0, colon)) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        const int value = digit - '0';
        if (id > (largest - value) / 10)
            return std::nullopt;
        id = id * 10 + value;
    }
    return Position{id, std::string(text.substr(colon + 1))};
}

} // namespace rt::files
