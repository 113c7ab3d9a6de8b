#pragma once
// The single-byte encodings older programs write address files in, read
// into UTF-8. Every byte is one character; a byte that names none in the
// encoding becomes U+FFFD.

#include <string>
#include <string_view>

namespace rt {

enum class SingleByteEncoding { Windows1252, Iso8859_15 };

std::string singleByteToUtf8(std::string_view bytes, SingleByteEncoding encoding);

// Whether the bytes are UTF-8 throughout, read as strictly as utf8.h reads.
bool isValidUtf8(std::string_view bytes);

} // namespace rt
