#include "duplicates/folding.h"

#include "runtime/text/letter_folding.h"
#include "runtime/text/utf8.h"

#include <algorithm>

namespace duplicates {

namespace {

// Below it, only ª, º and µ are letters.
constexpr char32_t FIRST_LATIN_LETTER = 0xC0;

constexpr char32_t COMBINING_DIAERESIS = 0x308;

// A gap ends the word; a mark belongs to the letter before it and does not.
enum class Kind { Gap, Letters, Digits, Mark };

struct Folded {
    Kind kind = Kind::Gap;
    std::string_view text; // the letters or the digit, in static texts or the character's own bytes
};

constexpr std::string_view DIGITS = "0123456789";
constexpr std::string_view LOWER_CASE = "abcdefghijklmnopqrstuvwxyz";

bool isGap(char32_t c)
{
    if (c < 0x80)
        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    return (c < FIRST_LATIN_LETTER && c != U'ª' && c != U'º' && c != U'µ') || c == U'×' || c == U'÷' ||
           (c >= 0x2000 && c <= 0x206F) || c == 0x3000 || c == 0xFEFF || c == rt::REPLACEMENT_CHARACTER;
}

// A character, and its bytes as the text has them (well-formed UTF-8: a
// malformed piece decodes as the replacement character, a gap).
Folded fold(char32_t c, std::string_view bytes)
{
    if (isGap(c))
        return {};
    if (c >= '0' && c <= '9')
        return {Kind::Digits, DIGITS.substr(c - '0', 1)};
    if (c < 0x80)
        return {Kind::Letters, LOWER_CASE.substr(c >= 'A' && c <= 'Z' ? c - 'A' : c - 'a', 1)};
    if (c >= 0x300 && c <= 0x36F)
        return {Kind::Mark, {}};
    if (c == U'ª')
        return {Kind::Letters, "a"};
    if (c == U'º')
        return {Kind::Letters, "o"};
    // Umlauts spelt with an e, as "Mueller" is written for "Müller".
    if (const std::string_view letters = rt::foldedLetterText(c, rt::Umlauts::SpeltWithE); !letters.empty())
        return {Kind::Letters, letters};
    return {Kind::Letters, bytes};
}

struct Word {
    std::string text;
    bool digits = false;
};

// The words of a text, in room that the next text uses again: every
// address is folded, and most words fit the room the one before left.
class Words {
public:
    void clear() { count_ = 0; }
    Word& add(bool digits)
    {
        if (count_ == all_.size())
            all_.emplace_back();
        Word& word = all_[count_++];
        word.text.clear();
        word.digits = digits;
        return word;
    }
    Word& back() { return all_[count_ - 1]; }
    const Word& operator[](size_t i) const { return all_[i]; }
    size_t size() const { return count_; }

private:
    std::vector<Word> all_;
    size_t count_ = 0;
};

// What a plain ASCII byte is; Mark for any other byte, which is decoded.
Kind asciiKind(char byte)
{
    if (byte >= '0' && byte <= '9')
        return Kind::Digits;
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'))
        return Kind::Letters;
    return static_cast<unsigned char>(byte) < 0x80 ? Kind::Gap : Kind::Mark;
}

// The words of a text, into the calling thread's room for them.
const Words& words(std::string_view text)
{
    thread_local Words found;
    found.clear();
    Kind current = Kind::Gap;
    for (size_t at = 0; at < text.size();) {
        // Runs of plain letters or digits, most of every address, taken
        // whole without decoding.
        if (const Kind kind = asciiKind(text[at]); kind != Kind::Mark) {
            size_t end = at + 1;
            while (end < text.size() && asciiKind(text[end]) == kind)
                ++end;
            if (kind != Kind::Gap) {
                if (kind != current)
                    found.add(kind == Kind::Digits);
                std::string& word = found.back().text;
                const size_t from = word.size();
                word.append(text.data() + at, end - at);
                for (size_t i = from; i < word.size(); ++i)
                    if (word[i] >= 'A' && word[i] <= 'Z')
                        word[i] = static_cast<char>(word[i] - 'A' + 'a');
            }
            current = kind;
            at = end;
            continue;
        }
        const size_t begins = at;
        const char32_t c = rt::decodeNext(text, at);
        const Folded folded = fold(c, text.substr(begins, at - begins));
        if (folded.kind == Kind::Mark) {
            // A decomposed umlaut: the diaeresis after its vowel.
            if (c == COMBINING_DIAERESIS && current == Kind::Letters &&
                std::string_view("aou").find(found.back().text.back()) != std::string_view::npos)
                found.back().text += 'e';
            continue;
        }
        if (folded.kind == Kind::Gap) {
            current = Kind::Gap;
            continue;
        }
        if (folded.kind != current)
            found.add(folded.kind == Kind::Digits);
        current = folded.kind;
        found.back().text += folded.text;
    }
    return found;
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The size is in bytes after folding, so ä, now "ae", is not a single letter, nor is one that
// takes several bytes in UTF-8.
bool isSingleLetter(const Word& word)
{
    return !word.digits && word.text.size() == 1;
}

} // namespace

std::vector<std::string> foldedWords(std::string_view text)
{
    const Words& found = words(text);
    std::vector<std::string> texts;
    for (size_t i = 0; i < found.size(); ++i)
        texts.push_back(found[i].text);
    return texts;
}

void appendFoldedName(std::string_view name, std::string& out)
{
    const Words& found = words(name);
    thread_local std::vector<std::string_view> sorted;
    sorted.clear();
    for (size_t i = 0; i < found.size(); ++i)
        sorted.push_back(found[i].text);
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0)
            out += ' ';
        out += sorted[i];
    }
}

std::string foldedName(std::string_view name)
{
    std::string joined;
    appendFoldedName(name, joined);
    return joined;
}

void foldStreet(std::string_view street, FoldedStreet& into)
{
    const Words& all = words(street);
    // The house number: the last digits, followed by single letters at most,
    // and the digits and single letters right before them ("5-7", "12a-12c").
    size_t numberAt = all.size();
    for (size_t i = all.size(); i-- > 0;) {
        if (all[i].digits) {
            numberAt = i;
            break;
        }
        if (!isSingleLetter(all[i]))
            break;
    }
    if (numberAt < all.size()) {
        while (numberAt > 0 && (all[numberAt - 1].digits ||
                                (isSingleLetter(all[numberAt - 1]) && numberAt >= 2 && all[numberAt - 2].digits)))
            --numberAt;
    }
    into.street.clear();
    into.number.clear();
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& text = all[i].text;
        if (i >= numberAt) {
            if (all[i].digits && !into.number.empty())
                into.number += '/';
            into.number += text;
            continue;
        }
        into.street += text;
        if (!all[i].digits) {
            if (endsWith(text, "str"))
                into.street += "asse";
            else if (endsWith(text, "pl"))
                into.street += "atz";
        }
    }
}

FoldedStreet foldedStreet(std::string_view street)
{
    FoldedStreet folded;
    foldStreet(street, folded);
    return folded;
}

void appendFoldedPlace(std::string_view text, std::string& out)
{
    const Words& found = words(text);
    for (size_t i = 0; i < found.size(); ++i)
        out += found[i].text;
}

std::string foldedPlace(std::string_view text)
{
    std::string joined;
    appendFoldedPlace(text, joined);
    return joined;
}

} // namespace duplicates
