#pragma once
// EXPORTADDRESSES$EXPORTWINDOW: the window in which the addresses are
// written to a file for elsewhere: the format with its separator and
// byte-order mark, which addresses, how many, Export... and Cancel.

#include "runtime/windows/definitions.h"

namespace defs {

namespace EXPORTADDRESSES_EXPORTWINDOW_EQUATES {
enum : int {
    FORMAT_PROMPT = 1,
    FORMAT = 2,
    SEPARATOR_PROMPT = 3,
    SEPARATOR = 4,
    BOM = 5,
    CHOSEN = 6,
    CHOICE = 7,
    COMPLETE = 8,
    COUNT = 9,
    OK = 10,
    CANCEL = 11,
};
} // namespace EXPORTADDRESSES_EXPORTWINDOW_EQUATES

// The choices of the format and separator controls, in order.
inline constexpr const char* EXPORT_FORMATS = "CSV|vCard";
inline constexpr const char* EXPORT_SEPARATORS = "Comma|Semicolon|Tab";

extern const rt::WindowDefinition EXPORTADDRESSES_EXPORTWINDOW;

} // namespace defs
