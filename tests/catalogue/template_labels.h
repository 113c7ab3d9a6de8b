#pragma once
// The labels of a product as its template file places and shapes them, in
// millimetres from the paper's top left corner, to hold what a PDF shows
// against what the file says.

#include "tests/catalogue/template_text.h"
#include "tests/reports/pdf_reading.h"

#include <string>
#include <vector>

namespace catalogue_testing {

struct TemplateLabel {
    std::string kind; // Label-rectangle, Label-round, Label-ellipse, Label-cd
    double x = 0, y = 0, width = 0, height = 0;
    double hole = 0; // a CD's hole's radius
    bool holds(double px, double py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

std::vector<TemplateLabel> labelsOf(const TemplateText& product);

// Whether a point lies `inset` inside the label's outline: a circle of that
// radius around it lies inside the rectangle, the ellipse or the disc.
bool keepsInside(const TemplateLabel& label, double px, double py, double inset);

// The label under the middle of a word's box; null when none is.
const TemplateLabel* labelUnder(const std::vector<TemplateLabel>& labels, const report_testing::PdfWord& word);
// What is wrong with where the word lies, or empty: on no label, or a
// corner of its box less than `inset` inside its label's outline.
std::string wordOutside(const std::vector<TemplateLabel>& labels, const report_testing::PdfWord& word, double inset);

} // namespace catalogue_testing
