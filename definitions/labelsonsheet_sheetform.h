#pragma once
// LABELSONSHEET$SHEETFORM: a sheet of the user's own, new or changed: its
// name, the paper (one of the catalogue's or a width and height), the
// labels' size and corner radius, columns and rows, where the first label
// lies and the pitch from one label to the next; every measure in
// millimetres, to a tenth.

#include "runtime/windows/definitions.h"

#include <string>
#include <vector>

namespace defs {

namespace LABELSONSHEET_SHEETFORM_EQUATES {
enum : int {
    NAME_PROMPT = 1,
    NAME = 2,
    PAPER_PROMPT = 3,
    PAPER = 4,
    PAPERWIDTH_PROMPT = 5,
    PAPERWIDTH = 6,
    PAPERHEIGHT_PROMPT = 7,
    PAPERHEIGHT = 8,
    LABELWIDTH_PROMPT = 9,
    LABELWIDTH = 10,
    LABELHEIGHT_PROMPT = 11,
    LABELHEIGHT = 12,
    CORNER_PROMPT = 13,
    CORNER = 14,
    COLUMNS_PROMPT = 15,
    COLUMNS = 16,
    ROWS_PROMPT = 17,
    ROWS = 18,
    LEFT_PROMPT = 19,
    LEFT = 20,
    TOP_PROMPT = 21,
    TOP = 22,
    HPITCH_PROMPT = 23,
    HPITCH = 24,
    VPITCH_PROMPT = 25,
    VPITCH = 26,
    MESSAGE = 27,
    SAVE = 28,
    CANCEL = 29,
};
} // namespace LABELSONSHEET_SHEETFORM_EQUATES

// The paper choice that takes the width and height typed below it.
inline constexpr const char* OTHER_PAPER = "Other (width and height below)";

// The form, offering these papers (by their names) before OTHER_PAPER. It
// is made when the form opens, from the catalogue's papers.
rt::WindowDefinition makeSheetForm(const std::vector<std::string>& papers);

} // namespace defs
