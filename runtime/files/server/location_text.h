#pragma once
// What of a server's location may be shown. A location may hold a
// password (postgresql://user:secret@host/db, password=secret), although
// it should not: it is never shown, nor a piece of it. A password that
// holds a '/' or '@' not written as %2F or %40 is read by libpq as part of
// the host, port or database, and libpq's reasons then quote those pieces;
// they are left out as well.

#include <string>
#include <string_view>

namespace rt::files::server {

// `text` (a reason libpq or the server gives, a piece of the location)
// with every quoted piece that belongs to the location's password left
// out, and the password itself wherever it stands.
std::string withoutPassword(std::string_view text, std::string_view location);

// Whether `piece`, taken from the location, is its password or a part of it.
bool revealsPassword(std::string_view piece, std::string_view location);

} // namespace rt::files::server
