#pragma once
// A sheet of labels as a label product describes it: the paper, the shape
// and size of its labels, and where they lie on the paper, in one or more
// grids. Products come from the desktop's catalogue of label products and
// from sheets of the user's own (see catalogue.h).

#include "runtime/paper/length.h"

#include <string>
#include <vector>

namespace rt {

enum class LabelShape {
    Rectangle, // with or without rounded corners
    Round,
    Ellipse,
    Cd, // a ring around a hole; cut straight where the product is narrower
};

// nx × ny labels from x0, y0, one every dx across and dy down.
struct SheetGrid {
    int across = 1;
    int down = 1;
    Length x0;
    Length y0;
    Length dx;
    Length dy;
};

// Printers do not print at the paper's very edge and sheets are not cut
// exactly: the lines keep this far inside a label's edge at least, where the
// template's margin is smaller.
inline constexpr Length LEAST_INSET = Length::millimetres(15) / 10;

struct Sheet {
    std::string brand;
    std::string part;
    std::string description;
    std::string paper; // the paper's name ("A4", "US Letter"), or "Other"
    std::string paperId; // as the catalogue names it ("US-Letter"), or "Other"
    Length paperWidth;
    Length paperHeight;

    LabelShape shape = LabelShape::Rectangle;
    Length width; // of a label; round and CD labels: their bounding box
    Length height;
    Length corner; // radius of a rectangle's rounded corners
    Length hole;   // radius of a CD label's hole
    Length margin; // what the catalogue keeps free inside the label's edge
    std::vector<SheetGrid> grids;
    int kinds = 1; // kinds of label on the sheet; only the first prints

    std::string equivalentOf; // the part whose sheet this product is, or empty
    bool own = false;         // a sheet of the user's own
    std::string file;         // the file it was read from

    std::string name() const { return brand + " " + part; }
    int labelsPerSheet() const;
    // Every label's rectangle on the paper, row by row from the top left.
    std::vector<LengthRect> labels() const;
    // Where the lines of a label may go, from the label's top left corner:
    // inside the margin, at least LEAST_INSET inside the label's edge (the
    // shape's edge of round, elliptic and CD labels; above the hole of a CD).
    LengthRect textArea() const;

private:
    LengthRect textAreaWithin(Length kept) const;
};

// A length of so many millimetres, to the length type's own precision.
Length millimetresOf(double millimetres);

// "63.5 × 38.1 mm": a length as the chooser shows it, in millimetres with
// at most one decimal.
std::string millimetreText(Length length);
std::string sizeText(Length width, Length height);

} // namespace rt
