#pragma once
// LABELSONSHEET$REPORT: the report of labels on a sheet of the catalogue or
// of the user's own, made from the sheet when the run starts: the sheet's
// paper, one detail band per label at the label's place, the four lines of
// the label reports (name, addition line, street, postal code and city)
// inside the label's margin and shape, each fitted to its width, or turned
// to run up a tall label's length; a frame around each label when chosen.
// Turned lines with no room for four across the label are joined into
// two, or into one.

#include "runtime/catalogue/sheet.h"
#include "runtime/report/report_definition.h"

namespace reports {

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
    bool turned = false;  // the lines up a tall label's length, read from below
};

inline constexpr int SMALLEST_FONT = 4;
inline constexpr int LARGEST_FONT = 12;

// A label at least this many times as tall as it is wide offers its lines
// turned, to run along its length.
inline constexpr int TALL_LABEL_RATIO = 2;
bool turnable(const rt::Sheet& sheet);
bool linesTurned(const rt::Sheet& sheet, const SheetChoices& choices);

// The largest size at which the four lines fit across the label inside its
// margin (its height, or its width when turned), and a few letters along
// it, from 4 to 12 points.
int proposedFontSize(const rt::Sheet& sheet, bool turned = false);
int fontSizeOf(const rt::Sheet& sheet, const SheetChoices& choices);

// How many lines a label takes at its font size: the four lines, or where
// turned lines have no room across the label for four, two or one made of
// them joined.
int lineCount(const rt::Sheet& sheet, const SheetChoices& choices);

// A line that holds fewer characters than this even set smaller holds no
// line of an address: every line would be cut to a few letters.
inline constexpr int FEWEST_CHARACTERS_A_LINE = 10;
// About how many characters of the font's average width a line of the
// labels holds at its smallest size.
int charactersALine(const rt::Sheet& sheet, const SheetChoices& choices);
bool noLineFits(const rt::Sheet& sheet, const SheetChoices& choices);
// What the chooser and the batch program say of such a sheet, followed by
// how to turn the lines where the labels offer it; empty when lines fit.
std::string noLineFitsWarning(const rt::Sheet& sheet, const SheetChoices& choices, const std::string& howToTurn);
// Lines of round, elliptic and CD labels are always centred.
bool linesCentred(const rt::Sheet& sheet, const SheetChoices& choices);
bool frameable(const rt::Sheet& sheet);

rt::ReportDefinition sheetReport(const rt::Sheet& sheet, const SheetChoices& choices);

} // namespace reports
