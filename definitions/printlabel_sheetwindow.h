#pragma once
// PRINTLABEL$SHEETWINDOW: before any label run has printed, Print Label
// asks which sheet is in the printer. The choice lists the label layouts
// that Print Setup's Labels page offers, in its order.

#include "runtime/windows/definitions.h"

#include <string>
#include <vector>

namespace defs {

namespace PRINTLABEL_SHEETWINDOW_EQUATES {
enum : int {
    WHY = 1,
    SHEET_PROMPT = 2,
    SHEET = 3,
    OK = 4,
    CANCEL = 5,
};
} // namespace PRINTLABEL_SHEETWINDOW_EQUATES

// Made when it opens, with the names of the layouts to choose from.
rt::WindowDefinition printLabelSheetWindow(const std::vector<std::string>& sheets);

} // namespace defs
