#include "runtime/files/key_collation.h"
#include "runtime/text/letter_folding.h"
#include "runtime/text/utf8.h"

namespace rt::files {

namespace {

constexpr FoldedLetter fold(char32_t c)
{
    return foldedLetter(c, Umlauts::AsBaseLetter);
}

// Reads UTF-8 and yields the letters as they sort, one at a time; what is
// not valid UTF-8 sorts as U+FFFD, as the texts read it.
class SortLetters {
public:
    explicit SortLetters(std::string_view text) : text_(text) {}

    bool next(char32_t& letter)
    {
        if (pending_) {
            letter = pending_;
            pending_ = 0;
            return true;
        }
        if (at_ == text_.size())
            return false;
        const auto byte = static_cast<unsigned char>(text_[at_]);
        const char32_t c = byte < 0x80 ? (++at_, char32_t{byte}) : decodeNext(text_, at_);
        const FoldedLetter folded = fold(c);
        letter = folded.first;
        pending_ = folded.second;
        return true;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
    char32_t pending_ = 0;
};

// Trailing blanks do not count, as in every comparison of texts.
int withoutTrailingBlanks(const unsigned char* bytes, int length)
{
    while (length > 0 && bytes[length - 1] == ' ')
        --length;
    return length;
}

int compareBytes(const void* a, int aLength, const void* b, int bLength)
{
    const auto* aBytes = static_cast<const unsigned char*>(a);
    const auto* bBytes = static_cast<const unsigned char*>(b);
    aLength = withoutTrailingBlanks(aBytes, aLength);
    bLength = withoutTrailingBlanks(bBytes, bLength);
    SortLetters left({reinterpret_cast<const char*>(aBytes), static_cast<size_t>(aLength)});
    SortLetters right({reinterpret_cast<const char*>(bBytes), static_cast<size_t>(bLength)});
    for (;;) {
        char32_t l = 0;
        char32_t r = 0;
        const bool hasLeft = left.next(l);
        const bool hasRight = right.next(r);
        if (!hasLeft || !hasRight)
            return hasLeft ? 1 : hasRight ? -1 : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
}

int collate(void*, int aLength, const void* a, int bLength, const void* b)
{
    return compareBytes(a, aLength, b, bLength);
}

} // namespace

int compareKeyText(std::string_view a, std::string_view b)
{
    return compareBytes(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
}

std::string keySortText(std::string_view value)
{
    const int length = withoutTrailingBlanks(reinterpret_cast<const unsigned char*>(value.data()),
                                             static_cast<int>(value.size()));
    SortLetters letters(value.substr(0, static_cast<size_t>(length)));
    // Three bytes a letter, most significant first: plain byte order is
    // then the order of the letters, and a shorter text sorts first. No
    // byte gives more than one letter of three bytes (ß is two bytes).
    std::string sortText(3 * static_cast<size_t>(length), '\0');
    char* at = sortText.data();
    for (char32_t letter = 0; letters.next(letter);) {
        *at++ = static_cast<char>((letter >> 16) & 0xFF);
        *at++ = static_cast<char>((letter >> 8) & 0xFF);
        *at++ = static_cast<char>(letter & 0xFF);
    }
    sortText.resize(static_cast<size_t>(at - sortText.data()));
    return sortText;
}

std::string keyShortSortText(std::string_view value)
{
    const int length = withoutTrailingBlanks(reinterpret_cast<const unsigned char*>(value.data()),
                                             static_cast<int>(value.size()));
    SortLetters letters(value.substr(0, static_cast<size_t>(length)));
    // A prefix code that keeps the letters' order: the first byte of a
    // longer form is above every first byte of a shorter one.
    std::string sortText;
    sortText.reserve(static_cast<size_t>(length) + 8);
    for (char32_t letter = 0; letters.next(letter);) {
        if (letter < 0x80) {
            sortText.push_back(static_cast<char>(letter));
        } else if (letter < 0x4000) {
            sortText.push_back(static_cast<char>(0x80 | (letter >> 8)));
            sortText.push_back(static_cast<char>(letter & 0xFF));
        } else {
            sortText.push_back(static_cast<char>(0xC0 | ((letter >> 16) & 0x3F)));
            sortText.push_back(static_cast<char>((letter >> 8) & 0xFF));
            sortText.push_back(static_cast<char>(letter & 0xFF));
        }
    }
    return sortText;
}

std::optional<std::string> endOfTextsBeginning(std::string_view prefix)
{
    const int length = withoutTrailingBlanks(reinterpret_cast<const unsigned char*>(prefix.data()),
                                             static_cast<int>(prefix.size()));
    SortLetters letters(prefix.substr(0, static_cast<size_t>(length)));
    std::u32string sorted;
    for (char32_t letter = 0; letters.next(letter);)
        sorted += letter;
    if (sorted.empty())
        return std::nullopt;
    // The last letter's successor in this order: the next one that sorts
    // as itself (every letter a text sorts as does).
    char32_t next = sorted.back() + 1;
    while (next <= 0x10FFFF && ((next >= 0xD800 && next <= 0xDFFF) || fold(next).first != next || fold(next).second))
        ++next;
    if (next > 0x10FFFF)
        return std::nullopt;
    sorted.back() = next;
    return toUtf8(sorted);
}

int registerKeyCollation(sqlite3* db)
{
    return sqlite3_create_collation_v2(db, KEY_COLLATION, SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace rt::files
