// Labels printed by the batch program on catalogue products whose template
// gives no margin or one under 1.5 mm, read back from the PDF with poppler:
// every word keeps 1.5 mm inside its label's edge, the shape's edge of
// round, elliptic and CD labels (and outside the hole of a CD by as much).
// The labels' places and shapes come from the template files, read here.

#include "tests/catalogue/template_labels.h"
#include "tests/data/address_folder.h"
#include "tests/reports/pdf_reading.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using catalogue_testing::attributeOf;
using catalogue_testing::labelsOf;
using catalogue_testing::TemplateLabel;
using catalogue_testing::millimetresOf;
using report_testing::PdfWord;

constexpr double INSET = 1.5;       // millimetres
constexpr double TOLERANCE = 0.05;  // the PDF's coordinates, rounded

// The distance from a CD's centre to the nearest point of a word's box.
double fromCentre(const TemplateLabel& label, const PdfWord& word)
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
        const std::vector<TemplateLabel> labels = labelsOf(*file);

        const std::filesystem::path pdf = folder() / (std::string(product.part) + ".pdf");
        const testing_support::ToolRun run = testing_support::runTool(
            ADRESSEN_TOOL, {"labels", "--sheet", QString::fromStdString(name), "--pdf", QString::fromStdString(pdf.string())},
            folder() / "home",
            {{"XDG_DATA_HOME", QString::fromStdString((folder() / "data").string())}});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        int words = 0;
        for (const PdfWord& word : report_testing::pdfWords(pdf)) {
            SCOPED_TRACE(word.text);
            EXPECT_EQ(catalogue_testing::wordOutside(labels, word, INSET - TOLERANCE), "");
            const TemplateLabel* label = catalogue_testing::labelUnder(labels, word);
            ASSERT_NE(label, nullptr);
            if (label->kind == "Label-cd") {
                EXPECT_GE(fromCentre(*label, word), label->hole + INSET - TOLERANCE);
            }
            ++words;
        }
        EXPECT_GE(words, 6 * 4) << "every address printed";
    }
}

} // namespace
