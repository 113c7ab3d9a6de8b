#pragma once
// The shape of report definitions: plain data that the report service lays
// pages out from. Measures are in the report's units, positions of a band's
// controls from the band's top left corner.

#include "runtime/paper/length.h"
#include "runtime/windows/definitions.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {

enum class Orientation { Portrait, Landscape };

enum class Alignment { Left, Centre, Right };

enum class BandKind {
    PageHeader, // at the top of every page, at its own position
    Detail,     // one per print; bands smaller than the body fill it in a grid
    PageFooter, // at the foot of every page, at its own position
    PageForm,   // behind every page, at its own position
};

struct ReportControl {
    std::string equate;                       // as "?ADR:NAME"; empty for an unnamed control
    ControlKind kind = ControlKind::DisplayString; // a bound text line, or a Box
    Rect at;                                  // within the band; DEFAULT height: one line of the font
    // Characters of its variable a text line shows at the report font's
    // size; a longer line is set smaller (0: the variable's width).
    int picture = 0;
    // A text line too long even when set smaller keeps its last one of
    // these and what follows whole (", " before a postal code); empty: it
    // loses its last characters.
    std::string keptFrom = {};
    // The size of a text line, in hundredths of the report font's (a
    // sender's line above an address); set smaller from there to fit.
    int percent = 100;
    Alignment alignment = Alignment::Left;
    // A text line that runs up its rectangle, turned a quarter to the left
    // (the spine of a box): it is as wide as the rectangle is high, and its
    // top is the rectangle's left edge.
    bool turned = false;
    std::optional<Color> fill;      // boxes
    std::optional<Color> frameLine; // boxes
};

struct BandDefinition {
    BandKind kind = BandKind::Detail;
    Rect at; // a detail band's width and height; other bands' place on the page
    std::vector<ReportControl> controls;
    // Where successive detail bands go on a page, from the paper's edge, as
    // on a sheet of labels whose labels lie apart; empty: the body's grid.
    std::vector<Rect> places = {};
};

struct ReportDefinition {
    std::string label; // the structure label, as "LABELS39$REPORT"
    // The name users see, as the menu entry that prints it names it, with
    // "x" for its "*": "Labels 3 x 9".
    std::string title;
    ReportUnits units = ReportUnits::Millimetres;
    Orientation orientation = Orientation::Portrait;
    Rect body; // where detail bands go, from the paper's edge
    // The paper's width and height, for a report made for one paper (a
    // sheet of labels); DEFAULT: the paper chosen in Print Setup.
    Rect paper;
    FontSpec font;
    std::vector<BandDefinition> bands; // numbered from 1 in this order
};

// What a report is called wherever a user sees it (its PDF files, its
// preview, the status bar): its title, else its structure label's name.
inline std::string reportName(const ReportDefinition& report)
{
    return report.title.empty() ? report.label.substr(0, report.label.find('$')) : report.title;
}

} // namespace rt
