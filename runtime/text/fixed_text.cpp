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
    const QString text = QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
    qsizetype offset = 0; // UTF-16 units before code point `width`
    for (size_t index = 0; index < width; ++index)
        offset += chars[index] > 0xFFFF ? 2 : 1;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(offset);
    if (finder.isAtBoundary())
        return width;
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
    chars = cut(std::move(chars), width);
    const auto last = chars.find_last_not_of(U' ');
    chars.erase(last == std::u32string::npos ? 0 : last + 1);
    return chars;
}

} // namespace

std::string cutToWidth(std::string_view utf8, int width)
{
    return toUtf8(cut(toCodePoints(utf8), width));
}

FixedText::FixedText(int width) : width_(width) {}

FixedText::FixedText(int width, std::string_view utf8) : width_(width)
{
    *this = utf8;
}

FixedText& FixedText::operator=(std::string_view utf8)
{
    chars_ = fitted(toCodePoints(utf8), width_);
    return *this;
}

FixedText& FixedText::operator=(const FixedText& other)
{
    if (this != &other)
        chars_ = fitted(other.chars_, width_);
    return *this;
}

std::string FixedText::padded() const
{
    std::u32string all = chars_;
    all.resize(static_cast<size_t>(width_), U' ');
    return toUtf8(all);
}

std::string FixedText::clip() const
{
    return toUtf8(chars_);
}

bool FixedText::isBlank() const
{
    return chars_.empty();
}

void FixedText::clear()
{
    chars_.clear();
}

bool FixedText::operator==(std::string_view utf8) const
{
    return chars_ == fitted(toCodePoints(utf8), static_cast<int>(toCodePoints(utf8).size()));
}

} // namespace rt
