#pragma once
// The encodings an address file from elsewhere comes in, recognised from
// its bytes, and its text as UTF-8, piece by piece as the file is read.

#include <optional>
#include <string>
#include <string_view>

namespace exchange {

enum class Encoding { Utf8, Utf8Bom, Windows1252, Iso8859_15, Utf16Le, Utf16Be };

std::string encodingName(Encoding encoding); // as "UTF-8", "Windows-1252"
// By its name as a user or a vCard's CHARSET gives it; ISO-8859-1 reads as
// Windows-1252, which has all its printable characters.
std::optional<Encoding> encodingByName(std::string_view name);

bool isUtf16(Encoding encoding);

// The byte order mark the bytes begin with in that encoding: its length,
// 0 when there is none. Only a mark at the very start of a file is one.
size_t markLength(std::string_view bytes, Encoding encoding);

// The encoding of a file, guessed from all of its bytes given piece by
// piece: UTF-16 or UTF-8 by their mark; UTF-8 when the bytes are UTF-8
// throughout; else Windows-1252, unless no byte is one of its own and a
// euro sign of ISO-8859-15 is there.
class EncodingGuess {
public:
    void add(std::string_view piece);
    Encoding result() const;

private:
    bool started_ = false;
    std::optional<Encoding> marked_;
    bool utf8_ = true;
    bool windowsOwn_ = false;
    bool euro_ = false;
    std::string pending_; // the start of a character the next piece ends
};

Encoding detectEncoding(std::string_view bytes);

// A file's bytes in pieces, as UTF-8: a character split between two pieces
// is kept whole; malformed pieces become U+FFFD, as everywhere texts are
// read. The mark is not taken off: the reader does that at the start.
class Decoder {
public:
    explicit Decoder(Encoding encoding) : encoding_(encoding) {}
    // Appends the piece's text; `last` when no piece follows.
    void decode(std::string_view piece, std::string& out, bool last);
    // The bytes kept back for the next piece.
    const std::string& pending() const { return pending_; }
    void setPending(std::string pending) { pending_ = std::move(pending); }

private:
    Encoding encoding_;
    std::string pending_;
};

// The text in UTF-8, as it is: a U+FEFF in it is a character.
std::string toUtf8(std::string_view bytes, Encoding encoding);

// Whether the bytes are no text at all: a zero byte, or control characters
// that no text file has. UTF-16 has zero bytes: its mark is looked for first.
bool looksBinary(std::string_view bytes);

} // namespace exchange
