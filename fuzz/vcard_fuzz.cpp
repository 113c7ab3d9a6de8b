// vCards read from whatever bytes the fuzzer makes, and addresses written
// as cards and read back. Byte 0 chooses the encoding (bits 0-2) and
// whether the file is begun as a card (bit 3); the rest is the file. Every
// address read must be UTF-8 on one line; and an address made of the
// file's first pieces, cleaned as the import cleans them, written as a card
// and read again must come back the same.

#include "exchange/mapping.h"
#include "exchange/stream.h"
#include "exchange/vcard.h"
#include "fuzz/exchange_fuzz.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using fuzzing::check;

void readAsAFile(std::string bytes, uint8_t choice)
{
    exchange::SourceChoices choices;
    const int encoding = choice & 7;
    if (encoding < 6)
        choices.encoding = static_cast<exchange::Encoding>(encoding);
    if (choice & 8)
        bytes = "BEGIN:VCARD\r\nVERSION:2.1\r\n" + bytes;
    try {
        exchange::AddressStream stream = exchange::AddressStream::ofBytes(bytes, choices);
        fuzzing::readThroughAndBack(stream);
    } catch (const exchange::RefusedFile&) {
    }
}

void writeAndReadBack(const std::string& bytes)
{
    // Fields split at 0x1F, valid UTF-8 as the record holds them.
    std::string pieces[5];
    size_t field = 0;
    for (const char c : bytes) {
        if (c == '\x1F')
            field = (field + 1) % 5;
        else
            pieces[field].push_back(c);
    }
    for (auto& piece : pieces)
        piece = exchange::oneLine(exchange::toUtf8(piece, exchange::Encoding::Utf8));
    const exchange::Address address{pieces[0], pieces[1], pieces[2], pieces[3], pieces[4]};
    if (address == exchange::Address{})
        return;
    std::string card;
    exchange::appendVcard(card, address);
    exchange::AddressStream stream = exchange::AddressStream::ofBytes(card);
    exchange::Address back;
    check(stream.next(back));
    check(back == address);
    check(!stream.next(back));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzing::withChoice(data, size, [](uint8_t choice, const std::string& bytes) {
        readAsAFile(bytes, choice);
        writeAndReadBack(bytes);
    });
}
