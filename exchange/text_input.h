#pragma once
// A file's text read a piece at a time, as UTF-8, with a byte order mark
// at its very start left out: the readers of CSV and vCard take their
// characters and lines from it, and memory holds one piece however large
// the file is. A position taken between two records can be gone back to.

#include "exchange/encoding.h"

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace exchange {

// The bytes of a file on disk, or of one already in memory.
class ByteFile {
public:
    // Refused, in plain words, when it is no file or cannot be read.
    static std::shared_ptr<ByteFile> open(const std::string& path);
    static std::shared_ptr<ByteFile> ofBytes(std::string bytes);
    long long size() const { return size_; }
    // Up to `count` bytes from `offset`; fewer only at the end.
    std::string read(long long offset, size_t count);

private:
    std::string path_;
    std::ifstream in_;
    std::optional<std::string> bytes_;
    long long size_ = 0;
};

class TextInput {
public:
    static constexpr size_t PIECE = 64 * 1024;

    // `encoding` nullopt: the bytes as they are (a reader that decodes
    // values by encodings of their own). `whole` for a file, whose mark is
    // left out; else a text already taken from one.
    TextInput(std::shared_ptr<ByteFile> file, std::optional<Encoding> encoding, bool whole = true);

    int get() { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : refillAndGet(); }
    int peek() { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : refillAndPeek(); }
    // The text read but not yet taken, to take a run of it at once: skip
    // passes over what was taken from it.
    std::string_view buffered() const { return std::string_view(text_).substr(at_); }
    void skip(size_t count) { at_ += count; }
    // The next line without its end (CR, LF or CR LF); false at the end.
    bool readLine(std::string& line);

    struct Position {
        long long piece = 0;  // where its piece of bytes begins
        std::string pending;  // bytes of the piece before, kept for it
        size_t at = 0;        // in the piece's text
    };
    Position position() const { return {pieceStart_, pendingBefore_, at_}; }
    void seek(const Position& position);

    long long bytesRead() const; // about how far it has got
    long long size() const { return file_->size(); }

private:
    bool refill();
    int refillAndGet() { return refill() ? static_cast<unsigned char>(text_[at_++]) : -1; }
    int refillAndPeek() { return refill() ? static_cast<unsigned char>(text_[at_]) : -1; }
    void load(long long start, std::string pending);

    std::shared_ptr<ByteFile> file_;
    std::optional<Encoding> encoding_;
    bool whole_;
    Decoder decoder_;
    long long pieceStart_ = 0;
    long long pieceEnd_ = 0;
    std::string pendingBefore_;
    std::string text_;
    size_t at_ = 0;
};

} // namespace exchange
