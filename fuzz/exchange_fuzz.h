#pragma once
// What the fuzzers of the exchange formats share: a check that ends the
// run as a finding, the fields of an address, a stream read through and
// back, and the input taken apart into a byte of choices and the file's
// bytes.

#include "exchange/address.h"
#include "exchange/stream.h"
#include "runtime/text/encodings.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzzing {

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Every field UTF-8, on one line, as the import hands them on.
inline void checkImported(const exchange::Address& address)
{
    for (const std::string* field : {&address.name, &address.zusatz, &address.strasse, &address.plz, &address.ort})
        check(rt::isValidUtf8(*field) && field->find_first_of("\r\n") == std::string::npos);
}

// Reads the stream through, each address checked, then counts it again and
// goes back to each mark taken before an address, the last first: the same
// address must follow.
inline void readThroughAndBack(exchange::AddressStream& stream)
{
    exchange::Address address;
    std::vector<exchange::Address> addresses;
    std::vector<exchange::AddressStream::Mark> marks;
    for (;;) {
        marks.push_back(stream.mark());
        if (!stream.next(address))
            break;
        checkImported(address);
        addresses.push_back(address);
    }
    stream.rewind();
    check(exchange::countAddresses(stream).addresses == static_cast<long>(addresses.size()));
    for (size_t index = marks.size(); index-- > 0;) {
        stream.seek(marks[index]);
        const bool more = stream.next(address);
        check(more == (index < addresses.size()));
        check(!more || address == addresses[index]);
    }
}

// Byte 0 for the choices, the rest as the bytes.
template <class Run>
int withChoice(const uint8_t* data, size_t size, Run run)
{
    if (size == 0)
        return 0;
    run(data[0], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    return 0;
}

} // namespace fuzzing
