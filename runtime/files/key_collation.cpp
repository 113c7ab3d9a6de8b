#include "runtime/files/key_collation.h"
#include "runtime/text/utf8.h"

#include <array>

namespace rt::files {

namespace {

// Every letter that sorts as a base letter (or as two letters), upper and
// lower case. Letters not listed sort as themselves, A to Z as a to z.
struct Folding {
    const char32_t* sortsAs;
    const char32_t* letters;
};

constexpr Folding FOLDINGS[] = {
    {U"a", U"ÀÁÂÃÄÅàáâãäåĀāĂăĄąǍǎǞǟǠǡǺǻȀȁȂȃȦȧ"},
    {U"ae", U"ÆæǢǣǼǽ"},
    {U"c", U"ÇçĆćĈĉĊċČč"},
    {U"d", U"ÐðĎďĐđ"},
    {U"e", U"ÈÉÊËèéêëĒēĔĕĖėĘęĚěȄȅȆȇȨȩ"},
    {U"g", U"ĜĝĞğĠġĢģǦǧǴǵ"},
    {U"h", U"ĤĥĦħȞȟ"},
    {U"i", U"ÌÍÎÏìíîïĨĩĪīĬĭĮįİıǏǐȈȉȊȋ"},
    {U"ij", U"Ĳĳ"},
    {U"j", U"Ĵĵǰ"},
    {U"k", U"Ķķĸ"},
    {U"l", U"ĹĺĻļĽľĿŀŁł"},
    {U"n", U"ÑñŃńŅņŇňŉŊŋǸǹ"},
    {U"o", U"ÒÓÔÕÖØòóôõöøŌōŎŏŐőǑǒǪǫǬǭǾǿȌȍȎȏȪȫȬȭȮȯȰȱ"},
    {U"oe", U"Œœ"},
    {U"r", U"ŔŕŖŗŘřȐȑȒȓ"},
    {U"s", U"ŚśŜŝŞşŠšſȘș"},
    {U"ss", U"ßẞ"},
    {U"t", U"ŢţŤťŦŧȚț"},
    {U"th", U"Þþ"},
    {U"u", U"ÙÚÛÜùúûüŨũŪūŬŭŮůŰűŲųǓǔǕǖǗǘǙǚǛǜȔȕȖȗ"},
    {U"w", U"Ŵŵ"},
    {U"y", U"ÝýÿŶŷŸȲȳ"},
    {U"z", U"ŹźŻżŽž"},
};

constexpr char32_t TABLE_END = 0x250; // the Latin blocks the table covers
constexpr char32_t CAPITAL_SHARP_S = U'ẞ';

struct Folded {
    char32_t first = 0;
    char32_t second = 0; // 0: a single letter
};

// Every letter below TABLE_END as it sorts, made once by the compiler.
constexpr std::array<Folded, TABLE_END> makeTable()
{
    std::array<Folded, TABLE_END> entries{};
    for (char32_t c = 0; c < TABLE_END; ++c)
        entries[c] = {c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c, 0};
    for (const Folding& folding : FOLDINGS) {
        for (const char32_t* letter = folding.letters; *letter; ++letter) {
            if (*letter < TABLE_END)
                entries[*letter] = {folding.sortsAs[0], folding.sortsAs[1]};
        }
    }
    return entries;
}

// A letter beyond the table as it sorts.
constexpr Folded foldingOf(char32_t c)
{
    for (const Folding& folding : FOLDINGS) {
        for (const char32_t* letter = folding.letters; *letter; ++letter) {
            if (*letter == c)
                return {folding.sortsAs[0], folding.sortsAs[1]};
        }
    }
    return {c, 0};
}

constexpr std::array<Folded, TABLE_END> TABLE = makeTable();
constexpr Folded SHARP_S_FOLDED = foldingOf(CAPITAL_SHARP_S);

static_assert(SHARP_S_FOLDED.first == U's' && SHARP_S_FOLDED.second == U's');
static_assert(TABLE[U'Ä'].first == U'a' && TABLE[U'Ä'].second == 0 && TABLE[U'Q'].first == U'q');

constexpr Folded fold(char32_t c)
{
    if (c < TABLE_END)
        return TABLE[c];
    if (c == CAPITAL_SHARP_S)
        return SHARP_S_FOLDED;
    return {c, 0};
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
        const Folded folded = fold(c);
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
