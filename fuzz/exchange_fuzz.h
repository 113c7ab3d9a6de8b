#pragma once
// What the fuzzers of the exchange formats share: a check that ends the
// run as a finding, the fields of an address, and the input taken apart
// into a byte of choices and the file's bytes.

#include "exchange/address.h"
#include "runtime/text/encodings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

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
