/*
 * Turns the label and layout tags of a template into one shape per printed label, and measures
 * points and PDF words against these shapes. The list from labelsOf is what the other functions
 * search. wordOutside lets labelUnder pick the label by the middle of the word and then asks
 * keepsInside about the corners of its box. Nothing is kept between calls, and a pointer from
 * labelUnder points into the caller's vector, so it lasts only as long as that vector stays
 * unchanged.
 */
#include "tests/catalogue/template_labels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace catalogue_testing {

std::vector<TemplateLabel> labelsOf(const TemplateText& product)
{
    TemplateLabel shape;
    // The kind is the text between the opening bracket and the first space: "<Label-round id="
    // gives "Label-round".
    shape.kind = product.label.substr(1, product.label.find(' ') - 1);
    // A radius sets both sides to the diameter first, so that a width or height of the tag's own
    // can still replace one of them below.
    if (const auto radius = attributeOf(product.label, "radius"))
        shape.width = shape.height = 2 * millimetresOf(*radius);
    if (const auto width = attributeOf(product.label, "width"))
        shape.width = millimetresOf(*width);
    if (const auto height = attributeOf(product.label, "height"))
        shape.height = millimetresOf(*height);
    shape.hole = millimetresOf(attributeOf(product.label, "hole").value_or("0"));
    std::vector<TemplateLabel> labels;
    for (const std::string& layout : product.layouts)
        for (int row = 0; row < std::stoi(*attributeOf(layout, "ny")); ++row)
            for (int column = 0; column < std::stoi(*attributeOf(layout, "nx")); ++column) {
                TemplateLabel label = shape;
                // Steps count from the layout's origin: with x0 0 mm and dx 70 mm, columns 0, 1
                // and 2 start at 0, 70 and 140 mm. A layout must have x0 and y0, but a missing dx
                // or dy counts as 0.
                label.x = millimetresOf(*attributeOf(layout, "x0")) +
                          column * millimetresOf(attributeOf(layout, "dx").value_or("0"));
                label.y = millimetresOf(*attributeOf(layout, "y0")) +
                          row * millimetresOf(attributeOf(layout, "dy").value_or("0"));
                labels.push_back(label);
            }
    return labels;
}

bool keepsInside(const TemplateLabel& label, double px, double py, double inset)
{
    if (px < label.x + inset || px > label.x + label.width - inset || py < label.y + inset ||
        py > label.y + label.height - inset)
        return false;
    if (label.kind == "Label-rectangle")
        return true;
    // A CD narrower than its disc is cut straight, which the box above holds.
    const double cx = label.x + label.width / 2, cy = label.y + label.height / 2;
    const double a = (label.kind == "Label-cd" ? std::max(label.width, label.height) : label.width) / 2;
    const double b = (label.kind == "Label-cd" ? std::max(label.width, label.height) : label.height) / 2;
    // The circle of radius `inset` is tried at one point per degree; each must satisfy the ellipse
    // equation, where a sum above 1 is outside.
    for (int step = 0; step < 360; ++step) {
        const double angle = step * std::numbers::pi / 180;
        const double dx = (px + inset * std::cos(angle) - cx) / a, dy = (py + inset * std::sin(angle) - cy) / b;
        if (dx * dx + dy * dy > 1)
            return false;
    }
    return true;
}

const TemplateLabel* labelUnder(const std::vector<TemplateLabel>& labels, const report_testing::PdfWord& word)
{
    const double cx = (word.xMin + word.xMax) / 2, cy = (word.yMin + word.yMax) / 2;
    // Where labels overlap, the first in layout order is taken.
    const auto label = std::find_if(labels.begin(), labels.end(), [&](const TemplateLabel& l) { return l.holds(cx, cy); });
    return label == labels.end() ? nullptr : &*label;
}

std::string wordOutside(const std::vector<TemplateLabel>& labels, const report_testing::PdfWord& word, double inset)
{
    const TemplateLabel* label = labelUnder(labels, word);
    if (!label)
        return "on no label";
    std::string outside;
    for (const double x : {word.xMin, word.xMax})
        for (const double y : {word.yMin, word.yMax})
            if (!keepsInside(*label, x, y, inset))
                outside += "corner " + std::to_string(x) + ", " + std::to_string(y) + " of the label at " +
                           std::to_string(label->x) + ", " + std::to_string(label->y) + "; ";
    return outside;
}

} // namespace catalogue_testing
