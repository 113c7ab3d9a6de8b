#pragma once
// Sheets of the user's own: what the sheet form's fields say, checked
// before anything is stored, and the sheet kept as a template file of the
// label catalogue's own format in the user's sheet folder, so that the
// desktop's label programs can use it too.

#include "runtime/catalogue/catalogue.h"

#include <string>
#include <variant>
#include <vector>

namespace reports {

// The form's fields as typed: measures in millimetres to a tenth ("63.5"
// or "63,5"), columns and rows whole numbers.
struct OwnSheetFields {
    std::string name;
    std::string paper; // a paper's name, or defs::OTHER_PAPER
    std::string paperWidth;
    std::string paperHeight;
    std::string labelWidth;
    std::string labelHeight;
    std::string corner;
    std::string columns;
    std::string rows;
    std::string left;
    std::string top;
    std::string horizontalPitch;
    std::string verticalPitch;
};

// Why the fields make no sheet: the field to correct (its equate in the
// form) and a message that names it.
struct Refusal {
    int field;
    std::string message;
};

// The brand that the user's own sheets go by.
inline constexpr const char* OWN_BRAND = "Own";

std::variant<rt::Sheet, Refusal> ownSheetOf(const OwnSheetFields& fields, const std::vector<rt::PaperSize>& papers);
OwnSheetFields fieldsOf(const rt::Sheet& sheet);

// The template file's text for the sheet.
std::string templateText(const rt::Sheet& sheet);
// Where a sheet of this name is kept.
std::string ownSheetFile(const std::string& name);
// Writes the sheet whole into the user's sheet folder, replacing the file
// it was read from when it had another name; empty, or what went wrong.
std::string saveOwnSheet(const rt::Sheet& sheet, const std::string& replacing);
// Removes the sheet's file; empty, or what went wrong.
std::string deleteOwnSheet(const rt::Sheet& sheet);

} // namespace reports
