/*
 * Recognises the encoding of a file's bytes and turns them into UTF-8. An EncodingGuess gathers
 * evidence from pieces and judges it only when asked; a Decoder, made for one encoding, converts
 * the pieces. Both hold back the few bytes of a character cut off at the end of a piece and put
 * them before the next one, so the pieces must come in file order, and a guess, which is never
 * reset, serves one file. The helpers above them find the cut and check the bytes. A byte order
 * mark is recognised here but stays in the text.
 */
#include "exchange/encoding.h"

#include "runtime/text/encodings.h"
#include "runtime/text/utf8.h"

#include <algorithm>
#include <cctype>

namespace exchange {

namespace {

// The three marks differ in their first byte, so the order in which they are tested does not
// matter.
constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16LeMark = "\xFF\xFE";
constexpr std::string_view utf16BeMark = "\xFE\xFF";

// Lower case without hyphens, underscores and blanks: "ISO-8859-15" and "iso_8859 15" both become
// "iso885915".
std::string normalName(std::string_view name)
{
    std::string normal;
    for (const char c : name)
        if (c != '-' && c != '_' && c != ' ')
            normal.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return normal;
}

// How many bytes at the end of the UTF-8 piece begin a character that the
// next piece completes.
size_t incompleteTail(std::string_view bytes)
{
    // Steps back over continuation bytes to the byte that begins the last character, at most
    // three, since a longer tail would be complete. Ending in E2 82, the second byte back
    // announces three bytes and only two are there, so 2 is returned; after E2 82 AC it is 0.
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        const size_t length = b >= 0xF0 && b <= 0xF7 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// Whether the bytes are UTF-8 throughout, as strictly as the runtime reads
// it; runs of ASCII, most of any address file, are passed over quickly.
bool validUtf8(std::string_view bytes)
{
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    for (size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const size_t start = at;
        // A written U+FFFD is a character; one made for a malformed piece is not.
        if (rt::decodeNext(bytes, at) == rt::REPLACEMENT_CHARACTER && bytes.substr(start, 3) != replacement)
            return false;
    }
    return true;
}

// UTF-16 units to UTF-8; a lone surrogate becomes U+FFFD. Returns how many
// bytes at the end were left for the next piece.
size_t decodeUtf16(std::string_view bytes, bool bigEndian, std::string& out, bool last)
{
    const auto unit = [&](size_t at) {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    size_t at = 0;
    while (at + 1 < bytes.size()) {
        const char32_t first = unit(at);
        if (first >= 0xD800 && first <= 0xDBFF) {
            // A high surrogate needs four bytes. With only two or three left it waits for the next
            // piece, or becomes U+FFFD when there is none.
            if (at + 3 >= bytes.size()) {
                if (!last)
                    return bytes.size() - at;
                rt::appendUtf8(out, rt::REPLACEMENT_CHARACTER);
                at += 2;
                continue;
            }
            const char32_t second = unit(at + 2);
            if (second >= 0xDC00 && second <= 0xDFFF) {
                // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
                // = 0x1F600.
                rt::appendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                at += 4;
                continue;
            }
            // Only the high surrogate is passed over; the unit after it is read again as a
            // character of its own.
            rt::appendUtf8(out, rt::REPLACEMENT_CHARACTER);
            at += 2;
            continue;
        }
        rt::appendUtf8(out, first >= 0xDC00 && first <= 0xDFFF ? rt::REPLACEMENT_CHARACTER : first);
        at += 2;
    }
    // One odd byte is left, half a unit.
    if (at < bytes.size()) {
        if (!last)
            return bytes.size() - at;
        rt::appendUtf8(out, rt::REPLACEMENT_CHARACTER);
    }
    return 0;
}

} // namespace

std::string encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8: return "UTF-8";
    case Encoding::Utf8Bom: return "UTF-8 with BOM";
    case Encoding::Windows1252: return "Windows-1252";
    case Encoding::Iso8859_15: return "ISO-8859-15";
    case Encoding::Utf16Le: return "UTF-16LE";
    case Encoding::Utf16Be: return "UTF-16BE";
    }
    return {};
}

// Reads back every text encodingName gives, which the import window relies on for its encoding
// choice: "UTF-8 with BOM" arrives here as "utf8withbom".
std::optional<Encoding> encodingByName(std::string_view name)
{
    const std::string normal = normalName(name);
    if (normal == "utf8")
        return Encoding::Utf8;
    if (normal == "utf8bom" || normal == "utf8withbom")
        return Encoding::Utf8Bom;
    if (normal == "windows1252" || normal == "cp1252" || normal == "iso88591" || normal == "latin1" ||
        normal == "ansi")
        return Encoding::Windows1252;
    if (normal == "iso885915" || normal == "latin9")
        return Encoding::Iso8859_15;
    if (normal == "utf16le" || normal == "utf16" || normal == "unicode")
        return Encoding::Utf16Le;
    if (normal == "utf16be")
        return Encoding::Utf16Be;
    return std::nullopt;
}

bool isUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
}

size_t markLength(std::string_view bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8Bom: return bytes.starts_with(utf8Mark) ? utf8Mark.size() : 0;
    case Encoding::Utf16Le: return bytes.starts_with(utf16LeMark) ? utf16LeMark.size() : 0;
    case Encoding::Utf16Be: return bytes.starts_with(utf16BeMark) ? utf16BeMark.size() : 0;
    case Encoding::Windows1252:
    case Encoding::Iso8859_15: return 0;
    }
    return 0;
}

namespace {

std::optional<Encoding> markedEncoding(std::string_view bytes)
{
    if (bytes.starts_with(utf16LeMark))
        return Encoding::Utf16Le;
    if (bytes.starts_with(utf16BeMark))
        return Encoding::Utf16Be;
    if (bytes.starts_with(utf8Mark))
        return Encoding::Utf8Bom;
    return std::nullopt;
}

} // namespace

void EncodingGuess::add(std::string_view piece)
{
    if (!started_) {
        // The mark is looked for once the first bytes are there.
        pending_.append(piece);
        if (pending_.size() < utf8Mark.size())
            return;
        // pending_ has held the first bytes until now and from here on holds a cut character. It
        // must be empty before add is called again, or the same bytes would count twice.
        started_ = true;
        std::string first = std::move(pending_);
        pending_.clear();
        marked_ = markedEncoding(first);
        if (!marked_)
            add(first);
        return;
    }
    if (marked_)
        return;
    // These two signs are gathered even while the bytes still read as UTF-8, because a later piece
    // may rule that out and the result then rests on them.
    for (const char c : piece) {
        const auto b = static_cast<unsigned char>(c);
        // 0x80 to 0x9F are letters and quotes in Windows-1252, unused controls in ISO-8859-15.
        windowsOwn_ = windowsOwn_ || (b >= 0x80 && b <= 0x9F);
        euro_ = euro_ || b == 0xA4;
    }
    if (!utf8_)
        return;
    // The character the last piece began is completed by this one's first bytes.
    if (!pending_.empty()) {
        // At most three bytes are kept back, so at least one is taken, and four are enough to
        // complete any character.
        const size_t take = std::min<size_t>(piece.size(), 4 - pending_.size());
        std::string first = pending_ + std::string(piece.substr(0, take));
        const size_t tail = incompleteTail(first);
        // The whole piece was used up and the character is still not complete: wait for more.
        if (tail == first.size() && take == piece.size()) {
            pending_ = std::move(first);
            return;
        }
        size_t at = 0;
        // With E2 82 kept back and a piece AC 41, the character ends at 3, so one byte is taken
        // off the piece and 41 is left for the check below. The test that the end lies beyond the
        // kept bytes also keeps that subtraction from going below zero.
        rt::decodeNext(first, at);
        // A malformed start may end inside the bytes kept back.
        utf8_ = at > pending_.size() && validUtf8(std::string_view(first).substr(0, at));
        if (!utf8_)
            return;
        piece.remove_prefix(at - pending_.size());
        pending_.clear();
    }
    // Only whole characters are checked now; a cut one at the end is judged with the next piece.
    const size_t tail = incompleteTail(piece);
    pending_ = std::string(piece.substr(piece.size() - tail));
    utf8_ = validUtf8(piece.substr(0, piece.size() - tail));
}

Encoding EncodingGuess::result() const
{
    if (!started_) {
        // Fewer bytes than a UTF-8 mark.
        if (const auto marked = markedEncoding(pending_))
            return *marked;
        // A copy that counts as started runs the usual checks on the one or two bytes, and this
        // guess can still take more. An empty file comes out as UTF-8.
        EncodingGuess whole;
        whole.started_ = true;
        whole.add(pending_);
        return whole.result();
    }
    if (marked_)
        return *marked_;
    // Bytes still kept back mean the file ends inside a character, so it is not UTF-8: "Andr"
    // followed by a single E9 comes out as Windows-1252.
    if (utf8_ && pending_.empty())
        return Encoding::Utf8;
    if (!windowsOwn_ && euro_)
        return Encoding::Iso8859_15;
    return Encoding::Windows1252;
}

Encoding detectEncoding(std::string_view bytes)
{
    EncodingGuess guess;
    guess.add(bytes);
    return guess.result();
}

void Decoder::decode(std::string_view piece, std::string& out, bool last)
{
    // Declared out here because piece becomes a view into it and is used down to the end of the
    // switch.
    std::string joined;
    if (!pending_.empty()) {
        joined = pending_ + std::string(piece);
        piece = joined;
        pending_.clear();
    }
    switch (encoding_) {
    case Encoding::Utf8:
    case Encoding::Utf8Bom: {
        // In the last piece nothing is held back, so a cut character is decoded as malformed.
        const size_t tail = last ? 0 : incompleteTail(piece);
        const std::string_view whole = piece.substr(0, piece.size() - tail);
        // Valid text is appended unchanged; only malformed text takes the way through code points,
        // which puts in the replacement characters.
        if (validUtf8(whole))
            out.append(whole);
        else
            out += rt::toUtf8(rt::toCodePoints(whole));
        pending_ = std::string(piece.substr(piece.size() - tail));
        return;
    }
    case Encoding::Windows1252:
        out += rt::singleByteToUtf8(piece, rt::SingleByteEncoding::Windows1252);
        return;
    case Encoding::Iso8859_15:
        out += rt::singleByteToUtf8(piece, rt::SingleByteEncoding::Iso8859_15);
        return;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
        const size_t tail = decodeUtf16(piece, encoding_ == Encoding::Utf16Be, out, last);
        pending_ = std::string(piece.substr(piece.size() - tail));
        return;
    }
    }
}

// Passed as the last piece, since the temporary decoder could not hand over bytes it kept back.
std::string toUtf8(std::string_view bytes, Encoding encoding)
{
    std::string text;
    Decoder(encoding).decode(bytes, text, true);
    return text;
}

bool looksBinary(std::string_view bytes)
{
    size_t controls = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0)
            return true;
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F)
            ++controls;
    }
    // More than one control character in a hundred bytes: in 200 bytes two are still text, three
    // are not. Empty input is not binary.
    return controls * 100 > bytes.size();
}

} // namespace exchange
