#pragma once
// UTF-8 read strictly: overlong forms, surrogates and code points beyond
// U+10FFFF are not characters. Each malformed piece becomes one U+FFFD, the
// longest start of a sequence that could still have been valid counting as
// one piece, so a reader never sees a character that was not written.

#include <string>
#include <string_view>

namespace rt {

inline constexpr char32_t REPLACEMENT_CHARACTER = U'\uFFFD';

// Decodes the character that begins at `at` and moves `at` past it (or past
// the malformed piece). `at` must be before the end.
char32_t decodeNext(std::string_view utf8, size_t& at);

// The characters of a text that is well-formed UTF-8, which decodes and
// encodes again to the same bytes; -1 when it is not.
long wellFormedLength(std::string_view utf8);

// UTF-8 to and from code points.
std::u32string toCodePoints(std::string_view utf8);
std::string toUtf8(std::u32string_view codePoints);
// Appends one code point as UTF-8; a surrogate or a point beyond U+10FFFF
// is written as U+FFFD.
void appendUtf8(std::string& out, char32_t point);

} // namespace rt
