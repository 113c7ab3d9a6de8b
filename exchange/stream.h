#pragma once
// A file of addresses from elsewhere, read as a stream: the start of the
// file is read first to recognise it (kind, encoding, separator, columns);
// then each call hands on the next address, so that memory stays the same
// however large the file is.
//
//   exchange::AddressStream in(path, choices); // refused: RefusedFile
//   const exchange::Source& facts = in.source();
//   exchange::Address address;
//   while (in.next(address))                   // refused part-way: RefusedFile
//       add(address);
//   in.nameless();                             // rows or cards left out so far

#include "exchange/address.h"
#include "exchange/source.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace exchange {

class AddressStream {
public:
    // The file at the path. Refused, in plain words, when it cannot be
    // read, is empty, binary, or neither CSV nor vCard.
    explicit AddressStream(const std::string& path, const SourceChoices& choices = {});
    // Bytes already in memory, read alike.
    static AddressStream ofBytes(std::string bytes, const SourceChoices& choices = {});

    AddressStream(AddressStream&&) noexcept;
    AddressStream& operator=(AddressStream&&) noexcept;
    ~AddressStream();

    // What was recognised, with the choices made; its `rows` and
    // `addresses` are only those of the start of the file.
    const Source& source() const;

    // The next address of the file, which may have no name; false at its
    // end. Rows and cards that hold none of the five fields are counted
    // and passed over. Refused when the rest of the file does not read (a
    // quoted field or a card not closed).
    bool next(Address& address);
    // The columns (a vCard's properties) of the values that the address
    // last handed on has no room for, once for each value.
    std::vector<std::string> leftOut() const;
    long nameless() const;           // so far
    long long bytesRead() const;     // how far the stream has got, of
    long long bytesTotal() const;    // the file's bytes
    void rewind();                   // back to the first address

    // Where the stream is between two addresses, to come back to: a
    // preview pages through a long file by the marks it took on a pass.
    struct Mark {
        long long piece = 0;
        std::string pending;
        size_t at = 0;
        long line = 0;
        long nameless = 0;
        long index = 0; // of the address that follows, from 0
    };
    Mark mark() const;
    void seek(const Mark& mark);

private:
    struct Reader;
    explicit AddressStream(std::unique_ptr<Reader> reader);
    std::unique_ptr<Reader> reader_;
};

// What a whole pass over a stream counts, without keeping the addresses.
struct StreamCounts {
    long addresses = 0;
    long nameless = 0;
    long lostZeros = 0; // postal codes that look as if they lost a leading zero
};
// Reads the stream to its end from where it is, and rewinds it. Refused as
// `next` is.
StreamCounts countAddresses(AddressStream& stream);

// A postal code of four digits in a file whose other codes have five: it
// has probably lost its leading zero in a spreadsheet. It is stored as it
// is; the preview marks it and the summary counts it.
bool lostLeadingZero(const Source& source, const Address& address);

// The values left out of the addresses of a file, counted by their column
// in the order first met.
class LeftOutCount {
public:
    void add(const std::vector<std::string>& columns); // of one address
    long values() const { return values_; }
    long addresses() const { return addresses_; }
    // As a summary names them: 3 of "Business Street 2", 1 of "Company".
    std::string listed() const;

private:
    std::vector<std::pair<std::string, long>> byColumn_;
    long values_ = 0;
    long addresses_ = 0;
};

// An address's mark in a preview: left out: "Business Street 2", "Company".
std::string leftOutMark(const std::vector<std::string>& columns);

// Headings as a summary names them: "Telefon", "E-Mail" in quotes, comma
// separated; "none" for none.
std::string listed(const std::vector<std::string>& headings);

} // namespace exchange
