// The encodings over whatever bytes the fuzzer makes. Byte 0 chooses the
// encoding (bits 0-2), byte 1 where the bytes are cut in two; the rest is
// the text. Read in two pieces it must give the same UTF-8 as in one, and
// valid UTF-8; the guess from two pieces must be the guess from one; and
// UTF-8 read as UTF-8 is kept as it is.

#include "exchange/encoding.h"
#include "fuzz/exchange_fuzz.h"
#include "runtime/text/encodings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const auto encoding = static_cast<exchange::Encoding>((data[0] & 7) % 6);
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t cut = bytes.empty() ? 0 : data[1] % (bytes.size() + 1);

    const std::string whole = exchange::toUtf8(bytes, encoding);
    check(rt::isValidUtf8(whole));
    exchange::Decoder decoder(encoding);
    std::string pieces;
    decoder.decode(std::string_view(bytes).substr(0, cut), pieces, false);
    decoder.decode(std::string_view(bytes).substr(cut), pieces, true);
    check(pieces == whole);
    if ((encoding == exchange::Encoding::Utf8 || encoding == exchange::Encoding::Utf8Bom) && rt::isValidUtf8(bytes))
        check(whole == bytes);

    exchange::EncodingGuess guess;
    guess.add(std::string_view(bytes).substr(0, cut));
    guess.add(std::string_view(bytes).substr(cut));
    check(guess.result() == exchange::detectEncoding(bytes));
    return 0;
}
