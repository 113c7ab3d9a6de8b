#pragma once
// Lays bands out on pages: detail bands fill the body in a grid, row by
// row from the top left, and a full page goes to the sink before the next
// begins. Only the page being filled is held.

#include "runtime/text/fixed_text.h"
#include "runtime/report/page.h"
#include "runtime/report/text_fit.h"

#include <algorithm>
#include <vector>

namespace rt {

class PageLayout {
public:
    // The text controls of all bands take the variables in control order.
    PageLayout(const ReportDefinition& definition, std::vector<const FixedText*> variables, PageSink& sink);

    void print(int band); // numbered from 1, with the variables' current values
    void finish();        // the last page goes to the sink, if anything is on it
    int pagesDone() const { return pagesDone_; }

    // The first detail band goes to this place of the first page's grid,
    // from 1, row by row; the places before it stay empty.
    void startAt(int label) { firstSlot_ = std::max(label, 1) - 1; }
    // Everything moves by this much on the paper.
    void shift(Length dx, Length dy) { dx_ = dx; dy_ = dy; }
    // Every page is turned clockwise by this much on its paper (0, 90, 180
    // or 270 degrees); the report names its paper.
    void turnOnPaper(int degrees);
    // The place, from 1, the next detail band would take on the last page;
    // 1 when that page is full.
    int nextFreeLabel(int band) const;

    // Labels across and down of a detail band, and how many a page holds.
    int across(int band) const;
    int down(int band) const;
    int capacity(int band) const;

    // Lines set smaller to fit their picture and width, and lines cut.
    FittedLines fitted() const { return fitted_; }

private:
    struct BandPlace {
        const BandDefinition* definition = nullptr;
        size_t firstVariable = 0;
        Length width;
        Length height;
    };
    Length length(int units) const { return Length::in(definition_.units, units); }
    void beginPage();
    void endPage();
    void place(const BandPlace& band, Length x, Length y);
    void placeFixedBands(BandKind kind);
    const BandPlace& bandAt(int band) const;

    const ReportDefinition& definition_;
    std::vector<const FixedText*> variables_;
    PageSink& sink_;
    std::vector<BandPlace> bands_;
    LengthRect body_;
    Page page_;
    bool pageOpen_ = false;
    int slot_ = 0; // the next free place of the grid
    int firstSlot_ = 0;
    Length dx_;
    Length dy_;
    int pagesDone_ = 0;
    FittedLines fitted_;
    TextFit fit_;
};

} // namespace rt
