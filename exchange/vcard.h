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

class TextInput;

// The cards of a text one at a time: the name from FN (else from N), the
// address from the preferred ADR (else the first), its lines and ORG placed
// as a table's street lines and company are (address_lines.h). A card
// inside a card (vCard 2.1's AGENT) is passed over whole. `encoding` is the file's, for values that name no CHARSET of their
// own. Quoted-printable is read where a property's parameters ask for it.
class VcardReader {
public:
    VcardReader(TextInput& input, Encoding encoding) : input_(input), encoding_(encoding) {}
    // The next card, which may hold nothing of an address; false at the
    // end. Refused when a card is not ended.
    bool next(Address& address);
    // The properties of the last card whose values it had no room for
    // ("ADR" for another address, "ORG"), once for each value.
    const std::vector<std::string>& leftOut() const { return leftOut_; }
    long line() const { return line_; } // lines read
    void setLine(long line) { line_ = line; }

private:
    bool logicalLine(std::string& line);
    TextInput& input_;
    Encoding encoding_;
    long line_ = 0;
    std::vector<std::string> leftOut_;
};

// One card, version 4.0, lines folded at 75 bytes and ended with CR LF.
void appendVcard(std::string& out, const Address& address);

} // namespace exchange
