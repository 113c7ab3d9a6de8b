#pragma once
// Reading the catalogue's template files: one file at a time into the
// products it describes, as the files say them; catalogue.cpp then resolves
// the papers and the products named as the same sheet as another.

#include "runtime/catalogue/catalogue.h"

#include <optional>
#include <string>
#include <vector>

namespace rt::templates {

// What a sheet may measure and hold: no label product comes near either,
// and lengths and counts within them keep the length arithmetic far from
// its limits.
inline constexpr Length LONGEST = Length::millimetres(1000);
inline constexpr int MOST_LABELS = 5000;

// A product as its file gives it, before its paper is known.
struct Product {
    Sheet sheet;              // paper measures only for size="Other"
    std::string equiv;        // the part this product is the same sheet as
    std::string problem;      // why it cannot print, or empty
};

struct FileContents {
    std::vector<Product> products;
    std::vector<PaperSize> papers;
    std::string error; // the file is not well-formed: where and why
};

// Reads one file; a template file, a file of paper sizes, or anything else
// (which gives nothing). Only a regular file is read: anything else (a
// pipe, a device) is an error, never waited on.
FileContents readFile(const std::string& path);

// "12.5mm", "0.75in", "166.5" (points): a length in the catalogue's
// notation; "" and a unit alone ("in") are 0; nothing for anything else.
std::optional<Length> catalogueLength(const std::string& text);

} // namespace rt::templates
