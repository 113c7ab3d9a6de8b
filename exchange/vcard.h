#pragma once
// vCards, as phones and mail programs export them: versions 2.1, 3.0 and
// 4.0 are read (folded lines, quoted-printable values and the CHARSET of
// older exports); 4.0 is written.

#include "exchange/address.h"
#include "exchange/encoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// Whether the text begins with a vCard.
bool isVcard(std::string_view bytes);

// The addresses of the cards: the name from FN (else from N), the address
// from the preferred ADR (else the first). `encoding` is the file's, for
// values that name no CHARSET of their own. Cards without a name are
// counted in `nameless`. Refused when a card is not ended.
std::vector<Address> readVcards(std::string_view bytes, Encoding encoding, long* nameless = nullptr);

// One card, version 4.0, lines folded at 75 bytes and ended with CR LF.
void appendVcard(std::string& out, const Address& address);

} // namespace exchange
