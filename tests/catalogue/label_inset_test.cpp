// Labels printed by the batch program on catalogue products whose template
// gives no margin or one under 1.5 mm, read back from the PDF with poppler:
// every word keeps 1.5 mm inside its label's edge, the shape's edge of
// round, elliptic and CD labels (and outside the hole of a CD by as much).
// The labels' places and shapes come from the template files, read here.

#include "tests/catalogue/template_text.h"
#include "tests/data/address_folder.h"
#include "tests/reports/pdf_reading.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using catalogue_testing::attributeOf;
using catalogue_testing::millimetresOf;
using report_testing::PdfWord;

constexpr double INSET = 1.5;       // millimetres
constexpr double TOLERANCE = 0.05;  // the PDF's coordinates, rounded

// A label as its template places and shapes it, in millimetres.
struct Label {
    std::string kind; // Label-rectangle, Label-round, Label-ellipse, Label-cd
    double x = 0, y = 0, width = 0, height = 0;
    double hole = 0; // a CD's hole's radius
    bool holds(double px, double py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

std::vector<Label> labelsOf(const catalogue_testing::TemplateText& product)
{
    Label shape;
    shape.kind = product.label.substr(1, product.label.find(' ') - 1);
    if (const auto radius = attributeOf(product.label, "radius"))
        shape.width = shape.height = 2 * millimetresOf(*radius);
    if (const auto width = attributeOf(product.label, "width"))
        shape.width = millimetresOf(*width);
    if (const auto height = attributeOf(product.label, "height"))
        shape.height = millimetresOf(*height);
    shape.hole = millimetresOf(attributeOf(product.label, "hole").value_or("0"));
    std::vector<Label> labels;
    for (const std::string& layout : product.layouts)
        for (int row = 0; row < std::stoi(*attributeOf(layout, "ny")); ++row)
            for (int column = 0; column < std::stoi(*attributeOf(layout, "nx")); ++column) {
                Label label = shape;
                label.x = millimetresOf(*attributeOf(layout, "x0")) +
                          column * millimetresOf(attributeOf(layout, "dx").value_or("0"));
                label.y = millimetresOf(*attributeOf(layout, "y0")) +
                          row * millimetresOf(attributeOf(layout, "dy").value_or("0"));
                labels.push_back(label);
            }
    return labels;
}

// Whether a point lies `inset` inside the label's outline: a circle of that
// radius around it lies inside the rectangle, the ellipse or the disc.
bool keepsInside(const Label& label, double px, double py, double inset)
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
    for (int step = 0; step < 360; ++step) {
        const double angle = step * std::numbers::pi / 180;
        const double dx = (px + inset * std::cos(angle) - cx) / a, dy = (py + inset * std::sin(angle) - cy) / b;
        if (dx * dx + dy * dy > 1)
            return false;
    }
    return true;
}

// The distance from a CD's centre to the nearest point of a word's box.
double fromCentre(const Label& label, const PdfWord& word)
{
    const double cx = label.x + label.width / 2, cy = label.y + label.height / 2;
    const double nx = std::clamp(cx, word.xMin, word.xMax), ny = std::clamp(cy, word.yMin, word.yMax);
    return std::hypot(nx - cx, ny - cy);
}

class LabelInset : public data_testing::AddressFolder {};

TEST_F(LabelInset, EveryWordKeepsInsideTheLabelsEdgeWhereTheTemplateGivesLessThanTheInset)
{
    const struct {
        const char* brand;
        const char* part;
    } products[] = {
        {"Zweckform", "3475"},     // a margin of 0, the first column at the paper's edge
        {"Endisch", "6500040x"},   // round, no margin
        {"Rayfilm", "4525"},       // an ellipse twice as wide as high, no margin
        {"Rayfilm", "CD32"},       // a CD, no margin
        {"Online Labels", "OL5575"}, // a CD cut straight at the sides
    };
    data_testing::makeAddressFile(std::vector<data::AdrRecord>(
        6, data_testing::address("Maximiliane Mustermann-Lüdenscheidt", "c/o Hausverwaltung Oberkirchberg",
                                 "Hauptstraße 123", "12345", "Oberammergau")));
    for (const auto& product : products) {
        const std::string name = std::string(product.brand) + " " + product.part;
        SCOPED_TRACE(name);
        const std::optional<catalogue_testing::TemplateText> file = catalogue_testing::installedTemplate(product.brand, product.part);
        ASSERT_TRUE(file) << "not in the installed catalogue";
        ASSERT_LT(millimetresOf(attributeOf(file->margin, "size").value_or("0")), INSET) << "its margin is the inset or more";
        const std::vector<Label> labels = labelsOf(*file);

        const std::filesystem::path pdf = folder() / (std::string(product.part) + ".pdf");
        const testing_support::ToolRun run = testing_support::runTool(
            ADRESSEN_TOOL, {"labels", "--sheet", QString::fromStdString(name), "--pdf", QString::fromStdString(pdf.string())},
            folder() / "home",
            {{"XDG_DATA_HOME", QString::fromStdString((folder() / "data").string())}});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        int words = 0;
        for (const PdfWord& word : report_testing::pdfWords(pdf)) {
            SCOPED_TRACE(word.text);
            const double cx = (word.xMin + word.xMax) / 2, cy = (word.yMin + word.yMax) / 2;
            const auto label = std::find_if(labels.begin(), labels.end(),
                                            [&](const Label& l) { return l.holds(cx, cy); });
            ASSERT_NE(label, labels.end()) << "on no label";
            for (const double x : {word.xMin, word.xMax})
                for (const double y : {word.yMin, word.yMax})
                    EXPECT_TRUE(keepsInside(*label, x, y, INSET - TOLERANCE))
                        << "corner " << x << ", " << y << " of the label at " << label->x << ", " << label->y;
            if (label->kind == "Label-cd") {
                EXPECT_GE(fromCentre(*label, word), label->hole + INSET - TOLERANCE);
            }
            ++words;
        }
        EXPECT_GE(words, 6 * 4) << "every address printed";
    }
}

} // namespace
