#pragma once
// Fixed-length texts: a width in characters (not bytes), blank-padded.
// Assigning cuts to the width and pads with blanks; clip() drops the
// trailing blanks; comparison ignores trailing blanks. Texts come and go
// as UTF-8. A cut falls between characters as a reader sees them: an
// accent or the second half of a flag never stays behind on its own.

#include "runtime/text/utf8.h"

#include <string>
#include <string_view>

namespace rt {

class FixedText {
public:
    explicit FixedText(int width);
    FixedText(int width, std::string_view utf8);

    FixedText& operator=(std::string_view utf8);
    FixedText& operator=(const std::string& utf8) { return *this = std::string_view(utf8); }
    FixedText& operator=(const char* utf8) { return *this = std::string_view(utf8); }
    // Between texts of different widths the value carries over, cut or padded.
    FixedText& operator=(const FixedText& other);
    FixedText(const FixedText&) = default;

    int width() const { return width_; }
    std::string padded() const; // exactly width() characters
    std::string clip() const { return text_; } // without trailing blanks
    // The same without a copy; valid until the text changes.
    std::string_view clipView() const { return text_; }
    bool isBlank() const { return text_.empty(); }
    void clear(); // all blanks

    // Stored texts are well-formed UTF-8, so equal bytes are equal characters.
    friend bool operator==(const FixedText& a, const FixedText& b) { return a.text_ == b.text_; }
    bool operator==(std::string_view utf8) const;

private:
    void assignCodePoints(std::u32string chars);
    int width_;
    std::string text_; // well-formed UTF-8 without trailing blanks, at most width_ characters
    int length_ = 0;   // text_'s characters
};

// A text cut to at most `width` characters, between characters as a reader
// sees them; blanks are kept, as a field being typed into has them.
std::string cutToWidth(std::string_view utf8, int width);

template <int Width>
class Text : public FixedText {
public:
    Text() : FixedText(Width) {}
    Text(std::string_view utf8) : FixedText(Width, utf8) {}
    Text(const Text&) = default;
    Text& operator=(const Text& other)
    {
        FixedText::operator=(other);
        return *this;
    }
    using FixedText::operator=;
};

} // namespace rt
