#pragma once
// The test sheet of Print Setup: lines at known distances from the paper's
// edges, so that the user can measure how far a printer shifts what it
// prints and enter that as its offset.

#include "runtime/report/page.h"
#include "runtime/report/print_settings.h"

#include <QPageSize>

class QPrinter;

namespace rt {

// The distances, in millimetres, of the lines from each edge.
inline constexpr int TEST_SHEET_DISTANCES[] = {10, 20};
// The thickness of a line; its middle lies at the distance.
inline constexpr Length TEST_SHEET_LINE = Length::millimetres(1) / 5;

// The sheet for portrait paper of this size, moved by the offset.
Page testSheet(const QPageSize& paper, PrinterOffset offset);
// Prints it on the printer chosen, or without one into a PDF file.
void printTestSheet(const QPrinter& chosen, PrinterOffset offset);

} // namespace rt
