#pragma once
// How much of a text line fits a width in the report's font, as the page
// painter will draw it: a line is cut at a character, never inside one.

#include "runtime/report/length.h"
#include "runtime/windows/definitions.h"

#include <memory>
#include <string>

namespace rt {

class TextFit {
public:
    explicit TextFit(const FontSpec& font);
    ~TextFit();
    TextFit(const TextFit&) = delete;
    TextFit& operator=(const TextFit&) = delete;

    // The characters of the text, from its start, that fit the width; all
    // of them, as a count past the text's length, when it fits whole.
    int charactersFitting(const std::string& utf8, Length width);

private:
    struct Measure;
    std::unique_ptr<Measure> measure_;
};

} // namespace rt
