#pragma once
// LABELSONSHEET$REPORT: the report of labels on a sheet of the catalogue or
// of the user's own, made from the sheet when the run starts: the sheet's
// paper, one detail band per label at the label's place, the four lines of
// the label reports (name, addition line, street, postal code and city)
// inside the label's margin and shape, each fitted to its width;
// a frame around each label when chosen.

#include "runtime/catalogue/sheet.h"
#include "runtime/report/report_definition.h"

namespace defs {

namespace LABELSONSHEET_REPORT_BANDS {
enum : int {
    DETAIL = 1,
};
} // namespace LABELSONSHEET_REPORT_BANDS

struct SheetChoices {
    bool centred = false; // the lines centred, else at the left as in the 3 × 9 layout
    bool closeUp = false; // blank lines closed up, as in the 3 × 8 layout
    bool framed = false;  // a frame around each (rectangular) label
    int fontSize = 0;     // points; 0: the size proposed for the sheet
};

inline constexpr int SMALLEST_FONT = 4;
inline constexpr int LARGEST_FONT = 12;

// The largest size at which the four lines fit the label's height inside
// its margin, and a few letters its width, from 4 to 12 points.
int proposedFontSize(const rt::Sheet& sheet);
// Lines of round, elliptic and CD labels are always centred.
bool linesCentred(const rt::Sheet& sheet, const SheetChoices& choices);
bool frameable(const rt::Sheet& sheet);

rt::ReportDefinition sheetReport(const rt::Sheet& sheet, const SheetChoices& choices);

} // namespace defs
