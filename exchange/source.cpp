/*
 * Drains an AddressStream over a copy of the bytes into one Source, replacing the sample addresses
 * and the nameless count from recognition with those of the full pass.
 */
#include "exchange/source.h"

#include "exchange/stream.h"


namespace exchange {

Source readSource(std::string_view bytes, const SourceChoices& choices)
{
    AddressStream stream = AddressStream::ofBytes(std::string(bytes), choices);
    Source source = stream.source();
    source.addresses.clear();
    Address address;
    while (stream.next(address)) {
        source.addresses.push_back(address);
        source.valuesLeftOut.push_back(stream.leftOut());
    }
    source.nameless = stream.nameless();
    return source;
}

} // namespace exchange
