#pragma once
// The test sheet of Print Setup: lines at known distances from the paper's
// edges, so that the user can measure how far a printer shifts what it
// prints and enter that as its offset; and the test envelope, which shows
// whether the printer's envelope feeding is set as it takes them.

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

// The test envelope: its edges drawn 5 mm in, an arrow that points to its
// top edge, and words saying how it went in, laid out as it is read.
Page testEnvelope(Length width, Length height, const EnvelopeFeed& feed);
// The size the test envelope has: DL.
inline constexpr Length TEST_ENVELOPE_WIDTH = Length::millimetres(220);
inline constexpr Length TEST_ENVELOPE_HEIGHT = Length::millimetres(110);
// Prints it on the printer chosen, or without one into a PDF file, turned
// and moved as that printer takes envelopes.
void printTestEnvelope(const QPrinter& chosen, const EnvelopeFeed& feed, PrinterOffset offset);

} // namespace rt
