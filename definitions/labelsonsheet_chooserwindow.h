#pragma once
// LABELSONSHEET$CHOOSERWINDOW: the sheet chooser inside the frame: a search
// line, the products that match it, a drawing of the chosen sheet with the
// first addresses on it (growing with the window), the choices of the run, the user's own sheets'
// buttons, OK and Cancel.

#include "runtime/windows/definitions.h"

namespace defs {

namespace LABELSONSHEET_CHOOSERWINDOW_EQUATES {
enum : int {
    SEARCH_PROMPT = 1,
    SEARCH = 2,
    PRODUCTS_PROMPT = 3,
    PRODUCTS = 4,
    DRAWING = 5,
    ALIGNMENT_PROMPT = 6,
    ALIGNMENT = 7,
    FONTSIZE_PROMPT = 8,
    FONTSIZE = 9,
    CLOSEUP = 10,
    FRAME = 11,
    TURNED = 12,
    STATUS = 13,
    NEWSHEET = 14,
    EDITSHEET = 15,
    DELETESHEET = 16,
    OK = 17,
    CANCEL = 18,
};
} // namespace LABELSONSHEET_CHOOSERWINDOW_EQUATES

// The choices of the alignment and font size controls, in order.
inline constexpr const char* SHEET_ALIGNMENTS = "Left|Centred";
inline constexpr const char* SHEET_FONT_SIZES = "12|11|10|9|8|7|6|5|4";

extern const rt::WindowDefinition LABELSONSHEET_CHOOSERWINDOW;

} // namespace defs
