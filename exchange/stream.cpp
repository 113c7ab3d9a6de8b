#include "exchange/stream.h"

#include <utility>

namespace exchange {

struct AddressStream::Reader {
    std::string bytes;
    Source source;
    size_t next = 0;
    long nameless = 0;
};

AddressStream::AddressStream(std::unique_ptr<Reader> reader) : reader_(std::move(reader)) {}

AddressStream::AddressStream(const std::string& path, const SourceChoices& choices)
    : AddressStream(ofBytes(readFileBytes(path), choices))
{
}

AddressStream AddressStream::ofBytes(std::string bytes, const SourceChoices& choices)
{
    auto reader = std::make_unique<Reader>();
    reader->bytes = std::move(bytes);
    reader->source = readSource(reader->bytes, choices);
    return AddressStream(std::move(reader));
}

AddressStream::AddressStream(AddressStream&&) noexcept = default;
AddressStream& AddressStream::operator=(AddressStream&&) noexcept = default;
AddressStream::~AddressStream() = default;

const Source& AddressStream::source() const
{
    return reader_->source;
}

bool AddressStream::next(Address& address)
{
    Reader& r = *reader_;
    if (r.next >= r.source.addresses.size()) {
        r.nameless = r.source.nameless;
        return false;
    }
    address = r.source.addresses[r.next++];
    return true;
}

long AddressStream::nameless() const
{
    return reader_->nameless;
}

long long AddressStream::bytesRead() const
{
    const Reader& r = *reader_;
    if (r.source.addresses.empty())
        return static_cast<long long>(r.bytes.size());
    return static_cast<long long>(r.bytes.size() * r.next / r.source.addresses.size());
}

long long AddressStream::bytesTotal() const
{
    return static_cast<long long>(reader_->bytes.size());
}

void AddressStream::rewind()
{
    reader_->next = 0;
    reader_->nameless = 0;
}

StreamCounts countAddresses(AddressStream& stream)
{
    StreamCounts counts;
    Address address;
    while (stream.next(address)) {
        ++counts.addresses;
        counts.lostZeros += lostLeadingZero(stream.source(), address) ? 1 : 0;
    }
    counts.nameless = stream.nameless();
    stream.rewind();
    return counts;
}

bool lostLeadingZero(const Source& source, const Address& address)
{
    if (!source.fiveDigitCodes || address.plz.size() != 4)
        return false;
    for (const char c : address.plz)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace exchange
