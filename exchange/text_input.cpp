/*
 * Hands out a file's text from one decoded piece at a time. ByteFile reads bytes at an offset,
 * from disk or from a string in memory; TextInput decodes a piece into text_ and gives it out from
 * at_ on. Once at_ reaches the end of that text, refill loads the next piece and passes on the
 * bytes the decoder held back from an unfinished character. Those bytes, the piece's start and at_
 * make up a position, from which seek can restore the same state.
 */
#include "exchange/text_input.h"

#include "exchange/address.h"

#include <filesystem>
#include <system_error>

namespace exchange {

std::shared_ptr<ByteFile> ByteFile::open(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw RefusedFile{"The file " + path + " does not exist or is not a file."};
    auto file = std::make_shared<ByteFile>();
    file->path_ = path;
    file->in_.open(path, std::ios::binary);
    const auto size = std::filesystem::file_size(path, error);
    if (!file->in_ || error)
        throw RefusedFile{"The file " + path + " cannot be read."};
    file->size_ = static_cast<long long>(size);
    return file;
}

std::shared_ptr<ByteFile> ByteFile::ofBytes(std::string bytes)
{
    auto file = std::make_shared<ByteFile>();
    file->size_ = static_cast<long long>(bytes.size());
    file->bytes_ = std::move(bytes);
    return file;
}

std::string ByteFile::read(long long offset, size_t count)
{
    if (offset >= size_)
        return {};
    if (bytes_)
        return bytes_->substr(static_cast<size_t>(offset), count);
    std::string piece(count, '\0');
    // A read that met the end of the file leaves failbit set, and the seek and every later read
    // would then fail.
    in_.clear();
    in_.seekg(offset);
    in_.read(piece.data(), static_cast<std::streamsize>(count));
    // A short read is accepted only if it reaches size_: with 100 bytes, offset 60 and a count of
    // 64, getting 40 is enough and getting 39 is refused.
    if (in_.bad() || (in_.gcount() < static_cast<std::streamsize>(count) && offset + in_.gcount() < size_))
        throw RefusedFile{"The file " + path_ + " cannot be read to its end."};
    piece.resize(static_cast<size_t>(in_.gcount()));
    return piece;
}

TextInput::TextInput(std::shared_ptr<ByteFile> file, std::optional<Encoding> encoding, bool whole)
    : file_(std::move(file)), encoding_(encoding), whole_(whole), decoder_(encoding.value_or(Encoding::Windows1252))
{
    load(0, {});
}

void TextInput::load(long long start, std::string pending)
{
    pieceStart_ = start;
    pendingBefore_ = pending;
    std::string bytes = file_->read(start, PIECE);
    pieceEnd_ = start + static_cast<long long>(bytes.size());
    const bool last = pieceEnd_ >= file_->size();
    std::string_view piece = bytes;
    if (start == 0 && whole_)
        piece.remove_prefix(markLength(piece, encoding_.value_or(Encoding::Utf8)));
    text_.clear();
    at_ = 0;
    if (!encoding_) {
        text_.assign(piece);
        return;
    }
    // Set on every load, since after a seek the decoder still holds the bytes of another place.
    decoder_.setPending(std::move(pending));
    decoder_.decode(piece, text_, last);
}

bool TextInput::refill()
{
    // A piece may decode to no text (the start of a character only).
    while (at_ >= text_.size()) {
        if (pieceEnd_ >= file_->size())
            return false;
        load(pieceEnd_, decoder_.pending());
    }
    return true;
}

void TextInput::seek(const Position& position)
{
    // The same piece decoded after other pending bytes gives another text, so both must match for
    // text_ to be reused.
    if (position.piece != pieceStart_ || position.pending != pendingBefore_)
        load(position.piece, position.pending);
    at_ = position.at;
}

bool TextInput::readLine(std::string& line)
{
    line.clear();
    // Tells the end of the input from an empty line: "a\n\n" gives "a", then an empty line, then
    // false.
    if (peek() < 0)
        return false;
    for (;;) {
        if (at_ >= text_.size() && !refill())
            return true;
        const size_t end = text_.find_first_of("\r\n", at_);
        if (end == std::string::npos) {
            line.append(text_, at_, std::string::npos);
            at_ = text_.size();
            continue;
        }
        line.append(text_, at_, end - at_);
        at_ = end + 1;
        // text_[end] is looked at first because peek may replace text_ with the next piece, where
        // the LF of a split CR LF is then found.
        if (text_[end] == '\r' && peek() == '\n')
            ++at_;
        return true;
    }
}

long long TextInput::bytesRead() const
{
    if (text_.empty())
        return pieceEnd_;
    // Text and bytes differ in length, so the share of text taken is applied to the piece's bytes:
    // 100 of 400 taken in the piece from 65536 to 131072 gives 81920.
    return pieceStart_ + (pieceEnd_ - pieceStart_) * static_cast<long long>(at_) / static_cast<long long>(text_.size());
}

} // namespace exchange
