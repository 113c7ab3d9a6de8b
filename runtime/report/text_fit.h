#pragma once
// How a report line is set to fit its picture and its width, in the
// report's font, as the page painter will draw it.
//
// A line of no more characters than its picture that fits its width is
// drawn as it is. Any other is set smaller in the same font, down to 70 %
// of its size: small enough that its characters take no more room than
// the picture's do at the full size, and that it fits its width. Only a
// line still wider than its width at 70 % loses characters: at its end,
// between characters as a reader sees them; or, for a line whose end must
// stay whole (a city's postal code after it), before that end.

#include "runtime/paper/length.h"
#include "runtime/windows/definitions.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace rt {

// The smallest a line is set, in hundredths of the report font's size.
inline constexpr int SMALLEST_LINE_PERCENT = 70;

struct FittedLine {
    std::string text; // what is drawn, without trailing blanks
    int percent = 100; // its size, in hundredths of the report font's
    bool cut = false;  // it lost characters
};

// How many lines a run set smaller to fit, whole, and how many it cut.
struct FittedLines {
    int smaller = 0;
    int cut = 0;
    bool any() const { return smaller > 0 || cut > 0; }
};

class TextFit {
public:
    explicit TextFit(const FontSpec& font);
    ~TextFit();
    TextFit(const TextFit&) = delete;
    TextFit& operator=(const TextFit&) = delete;

    // The line, without trailing blanks, fitted to its picture (characters)
    // and its width. A cut keeps the line's last `keptFrom` (", ") and what
    // follows it whole, where the line holds one and that end fits alone.
    FittedLine fit(std::string_view utf8, int picture, Length width, std::string_view keptFrom = {});

    // About how many characters of the font's average width a line this
    // wide holds when set at the smallest size.
    int charactersAtSmallest(Length width);

private:
    struct Measure;
    Measure& at(int percent);
    std::string longestStart(std::string_view text, std::string_view end, double room);

    FontSpec font_;
    std::array<std::unique_ptr<Measure>, 101 - SMALLEST_LINE_PERCENT> measures_;
};

} // namespace rt
