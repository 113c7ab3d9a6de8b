#pragma once
// The encodings an address file from elsewhere comes in, recognised from
// its bytes, and its text as UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace exchange {

enum class Encoding { Utf8, Utf8Bom, Windows1252, Iso8859_15 };

std::string encodingName(Encoding encoding); // as "UTF-8", "Windows-1252"
// By its name as a user or a vCard's CHARSET gives it; ISO-8859-1 reads as
// Windows-1252, which has all its printable characters.
std::optional<Encoding> encodingByName(std::string_view name);

// UTF-8 when the bytes are UTF-8 throughout; else Windows-1252, unless no
// byte is one of its own and a euro sign of ISO-8859-15 is there.
Encoding detectEncoding(std::string_view bytes);

// The text in UTF-8, without a byte order mark.
std::string toUtf8(std::string_view bytes, Encoding encoding);

// Whether the bytes are no text at all: a zero byte, or control characters
// that no text file has.
bool looksBinary(std::string_view bytes);

} // namespace exchange
