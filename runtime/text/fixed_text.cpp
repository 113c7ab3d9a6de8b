/*
 * Fits UTF-8 texts into a width counted in code points, so an accent written as its own code point
 * takes a place too. Assignment has two paths: a well-formed text that fits is copied as bytes,
 * and one that is too long or malformed is decoded, cut, trimmed and encoded again. Both leave
 * text_ without trailing blanks and length_ in step with it, which comparison and padding rely on.
 */
#include "runtime/text/fixed_text.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace rt {

namespace {

// The code-point index at or before `width` where a reader sees one
// character end and the next begin.
size_t cutAt(const std::u32string& chars, size_t width)
{
    // The boundary finder counts UTF-16 units, so the width is converted to units and the boundary
    // found is converted back. The width must not exceed chars.size(). For e, combining accent and
    // width 1, offset 1 lies inside the character, the previous boundary is 0, and nothing is
    // kept.
    const QString text = QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
    qsizetype offset = 0; // UTF-16 units before code point `width`
    for (size_t index = 0; index < width; ++index)
        offset += chars[index] > 0xFFFF ? 2 : 1;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(offset);
    if (finder.isAtBoundary())
        return width;
    // The finder returns -1 when there is no earlier boundary; that counts as the start.
    const qsizetype boundary = std::max<qsizetype>(finder.toPreviousBoundary(), 0);
    size_t index = 0;
    for (qsizetype units = 0; units < boundary; ++index)
        units += chars[index] > 0xFFFF ? 2 : 1;
    return index;
}

std::u32string cut(std::u32string chars, int width)
{
    const auto limit = static_cast<size_t>(std::max(width, 0));
    if (chars.size() > limit)
        chars.resize(cutAt(chars, limit));
    return chars;
}

std::u32string fitted(std::u32string chars, int width)
{
    // Cutting comes before trimming because a cut can expose blanks: "ab cd" in width 3 becomes
    // "ab " and then "ab".
    chars = cut(std::move(chars), width);
    const auto last = chars.find_last_not_of(U' ');
    chars.erase(last == std::u32string::npos ? 0 : last + 1);
    return chars;
}

} // namespace

std::string cutToWidth(std::string_view utf8, int width)
{
    // A malformed text has length -1 and goes through decoding even when it is short, so the
    // result is well-formed.
    if (const long length = wellFormedLength(utf8); length >= 0 && length <= width)
        return std::string(utf8);
    return toUtf8(cut(toCodePoints(utf8), width));
}

FixedText::FixedText(int width) : width_(width) {}

FixedText::FixedText(int width, std::string_view utf8) : width_(width)
{
    *this = utf8;
}

void FixedText::assignCodePoints(std::u32string chars)
{
    chars = fitted(std::move(chars), width_);
    text_ = toUtf8(chars);
    length_ = static_cast<int>(chars.size());
}

FixedText& FixedText::operator=(std::string_view utf8)
{
    // Most texts are well-formed and fit: they are kept as they are, only
    // their trailing blanks dropped. A cut or a repair decodes them.
    const long length = wellFormedLength(utf8);
    if (length < 0 || length > width_) {
        assignCodePoints(toCodePoints(utf8));
        return *this;
    }
    const auto last = utf8.find_last_not_of(' ');
    const size_t kept = last == std::string_view::npos ? 0 : last + 1;
    text_.assign(utf8.data(), kept);
    // The dropped bytes are all blanks, one byte and one character each: "Müll" with two blanks
    // has 6 characters in 7 bytes, keeps 5 bytes and gets length 4.
    length_ = static_cast<int>(length - static_cast<long>(utf8.size() - kept));
    return *this;
}

FixedText& FixedText::operator=(const FixedText& other)
{
    if (this == &other)
        return *this;
    // The other text's length decides, not its width, and width_ stays as it is: 5 characters from
    // a width of 30 fit a width of 10 unchanged.
    if (other.length_ <= width_) {
        text_ = other.text_;
        length_ = other.length_;
    } else {
        assignCodePoints(toCodePoints(other.text_));
    }
    return *this;
}

std::string FixedText::padded() const
{
    std::string all = text_;
    all.append(static_cast<size_t>(std::max(width_ - length_, 0)), ' ');
    return all;
}

void FixedText::clear()
{
    text_.clear();
    length_ = 0;
}

bool FixedText::operator==(std::string_view utf8) const
{
    const auto last = utf8.find_last_not_of(' ');
    utf8 = utf8.substr(0, last == std::string_view::npos ? 0 : last + 1);
    // A malformed text is compared in its repaired form, as assignment would store it, but it is
    // not cut to the width.
    if (wellFormedLength(utf8) >= 0)
        return text_ == utf8;
    return text_ == toUtf8(toCodePoints(utf8));
}

} // namespace rt
