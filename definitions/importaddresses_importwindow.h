#pragma once
// IMPORTADDRESSES$IMPORTWINDOW: the window in which a dropped file of
// addresses is looked at before it is imported: its encoding, separator
// and columns, a preview of the addresses as they will be stored, OK and
// Cancel.

#include "runtime/windows/definitions.h"

namespace defs {

namespace IMPORTADDRESSES_IMPORTWINDOW_EQUATES {
enum : int {
    FILENAME = 1,
    ENCODING_PROMPT = 2,
    ENCODING = 3,
    SEPARATOR_PROMPT = 4,
    SEPARATOR = 5,
    HEADERROW = 6,
    COLUMNS_PROMPT = 7,
    COLUMNS = 8,
    FIELD_PROMPT = 9,
    FIELD = 10,
    PREVIEW_PROMPT = 11,
    PREVIEW = 12,
    SKIPEXISTING = 13,
    LEAVEOUT = 14,
    COUNT = 15,
    OK = 16,
    CANCEL = 17,
};
} // namespace IMPORTADDRESSES_IMPORTWINDOW_EQUATES

// The choices of the encoding, separator and field controls, in order.
inline constexpr const char* IMPORT_ENCODINGS = "UTF-8|UTF-8 with BOM|Windows-1252|ISO-8859-15|UTF-16LE|UTF-16BE";
inline constexpr const char* IMPORT_SEPARATORS = "Comma|Semicolon|Tab";
inline constexpr const char* IMPORT_FIELDS = "(not imported)|Name|Zusatz|Strasse|PLZ|Ort|Vorname|Nachname|"
                                            "Hausnummer|Firma|PLZ und Ort|Weitere Vornamen|Strasse 2|Titel|Namenszusatz";

extern const rt::WindowDefinition IMPORTADDRESSES_IMPORTWINDOW;

} // namespace defs
