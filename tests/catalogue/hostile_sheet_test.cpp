// Sheet files made to break the reading: zero, negative and huge measures
// and counts, lengths near the limits of the arithmetic, texts that are no
// numbers. Each product is refused with its reason, the others are read,
// and the reading never fails.

#include "tests/catalogue/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using catalogue_testing::CatalogueFolder;
using rt::Catalogue;

// A rectangle label and one layout of it on A4.
std::string rectangle(const std::string& label, const std::string& layout)
{
    // Both arguments are pasted in as whole attribute lists, quotes included, so a case can leave
    // an attribute out or give it any text. Brand, part and paper stay fixed, which lets the test
    // look up every case as "Bad P". A case that needs another paper, a CD or a second layout
    // writes its own element instead.
    return "  <Template brand=\"Bad\" part=\"P\" size=\"A4\">\n    <Label-rectangle id=\"0\" " + label +
           ">\n      <Layout " + layout + "/>\n    </Label-rectangle>\n  </Template>\n";
}

// Adds nothing of its own; the test takes folder(), templates() and write() from the base class.
class HostileSheets : public CatalogueFolder {};

// Each case gets a folder of its own holding the bad product, a paper size and one good product,
// and that folder alone is read into a new catalogue. The checks then tell a refused product from
// a lost one: the good product must be found every time, and the bad one must either print or
// stand in the skipped map under the expected reason.
TEST_F(HostileSheets, EachIsRefusedWithItsReasonAndNothingElseIsLost)
{
    // Each layout asks for 30,000 × 30,000 = 900,000,000 labels, 1,800,000,000 together, so the
    // limit has to act on the counts before a rectangle is made for each label. The pitch of 0
    // makes the labels overlap as well, yet the reason expected is the number of labels.
    const std::string twoHugeLayouts =
        "  <Template brand=\"Bad\" part=\"P\" size=\"A4\">\n"
        "    <Label-rectangle id=\"0\" width=\"0.5mm\" height=\"0.5mm\">\n"
        "      <Layout nx=\"30000\" ny=\"30000\" x0=\"0mm\" y0=\"0mm\" dx=\"0mm\" dy=\"0mm\"/>\n"
        "      <Layout nx=\"30000\" ny=\"30000\" x0=\"1mm\" y0=\"1mm\" dx=\"0mm\" dy=\"0mm\"/>\n"
        "    </Label-rectangle>\n  </Template>\n";
    // What the file is, its <Template> of brand Bad and part P, and why it
    // cannot print (empty: it prints).
    const std::string cases[][3] = {
        {"two layouts of 30,000 × 30,000", twoHugeLayouts, "it holds more than 5000 labels"},
        {"71 × 71 labels", rectangle(R"(width="2mm" height="2mm")", R"(nx="71" ny="71" x0="0" y0="0" dx="2.5mm" dy="2.5mm")"),
         "it holds more than 5000 labels"},
        {"50 × 100 labels, the most a sheet holds",
         rectangle(R"(width="4mm" height="2.9mm")", R"(nx="50" ny="100" x0="0" y0="0" dx="4.2mm" dy="2.97mm")"), ""},
        {"narrower than a millimetre at a pitch of 0",
         rectangle(R"(width="0.5mm" height="10mm")", R"(nx="2" ny="1" x0="0mm" y0="0mm" dx="0mm")"),
         "its labels overlap by 0.5 mm"},
        {"a pitch of 0 down", rectangle(R"(width="20mm" height="0.9mm")", R"(nx="1" ny="40" x0="0" y0="0" dy="0")"),
         "its labels overlap by 0.9 mm"},
        {"a negative pitch", rectangle(R"(width="20mm" height="10mm")", R"(nx="3" ny="1" x0="100mm" y0="0" dx="-25mm")"),
         "a layout steps back across the paper (a pitch less than 0)"},
        {"a width of 0", rectangle(R"(width="0mm" height="10mm")", R"(nx="1" ny="1" x0="0" y0="0")"),
         "its labels have no size"},
        {"a negative height", rectangle(R"(width="10mm" height="-10mm")", R"(nx="1" ny="1" x0="0" y0="0")"),
         "its labels have no size"},
        {"no labels across", rectangle(R"(width="10mm" height="10mm")", R"(nx="0" ny="1" x0="0" y0="0")"),
         "a layout has no labels"},
        {"labels down below zero", rectangle(R"(width="10mm" height="10mm")", R"(nx="1" ny="-3" x0="0" y0="0")"),
         "a layout has no labels"},
        {"a count beyond an int", rectangle(R"(width="10mm" height="10mm")", R"(nx="99999999999" ny="1" x0="0" y0="0")"),
         "a count cannot be read (nx=\"99999999999\")"},
        {"a count with a fraction", rectangle(R"(width="10mm" height="10mm")", R"(nx="1.5" ny="1" x0="0" y0="0")"),
         "a count cannot be read (nx=\"1.5\")"},
        {"a label longer than a metre", rectangle(R"(width="10mm" height="1001mm")", R"(nx="1" ny="1" x0="0" y0="0")"),
         "a measure is beyond a metre (height=\"1001mm\")"},
        {"a pitch of a metre past the paper",
         rectangle(R"(width="1000mm" height="10mm")", R"(nx="5000" ny="1" x0="0" y0="0" dx="1000mm")"),
         "a label lies 4999790 mm off the paper"},
        {"a start a metre before the paper", rectangle(R"(width="10mm" height="10mm")", R"(nx="1" ny="1" x0="-1000mm" y0="0")"),
         "a label lies 1000 mm off the paper"},
        {"10^8 mm", rectangle(R"(width="10mm" height="10mm")", R"(nx="1" ny="1" x0="99999999mm" y0="0")"),
         "a measure is beyond a metre (x0=\"99999999mm\")"},
        {"beyond the length type", rectangle(R"(width="10mm" height="10mm")", R"(nx="1" ny="1" x0="0" y0="9.3e14mm")"),
         "a measure cannot be read (y0=\"9.3e14mm\")"},
        {"1e308", rectangle(R"(width="1e308" height="10mm")", R"(nx="1" ny="1" x0="0" y0="0")"),
         "a measure cannot be read (width=\"1e308\")"},
        {"inf", rectangle(R"(width="10mm" height="infmm")", R"(nx="1" ny="1" x0="0" y0="0")"),
         "a measure cannot be read (height=\"infmm\")"},
        {"NaN", rectangle(R"(width="10mm" height="10mm")", R"(nx="2" ny="1" x0="0" y0="0" dx="NaN")"),
         "a measure cannot be read (dx=\"NaN\")"},
        {"a paper of its own longer than a metre",
         "  <Template brand=\"Bad\" part=\"P\" size=\"Other\" width=\"100mm\" height=\"1500mm\">\n"
         "    <Label-rectangle id=\"0\" width=\"10mm\" height=\"10mm\"><Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/>"
         "</Label-rectangle>\n  </Template>\n",
         "a measure is beyond a metre (height=\"1500mm\")"},
        {"a paper of the catalogue larger than a metre",
         "  <Template brand=\"Bad\" part=\"P\" size=\"B0\">\n"
         "    <Label-rectangle id=\"0\" width=\"10mm\" height=\"10mm\"><Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/>"
         "</Label-rectangle>\n  </Template>\n",
         "its paper is larger than a metre (1000 × 1414 mm)"},
        {"a CD whose hole is larger than the disc",
         "  <Template brand=\"Bad\" part=\"P\" size=\"A4\">\n"
         "    <Label-cd id=\"0\" radius=\"50mm\" hole=\"60mm\"><Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/>"
         "</Label-cd>\n  </Template>\n",
         "its hole is not inside the label (hole=\"60mm\")"},
        {"a CD with a hole of less than nothing",
         "  <Template brand=\"Bad\" part=\"P\" size=\"A4\">\n"
         "    <Label-cd id=\"0\" radius=\"50mm\" hole=\"-6mm\"><Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/>"
         "</Label-cd>\n  </Template>\n",
         "its hole is not inside the label (hole=\"-6mm\")"},
        {"a CD of a metre's radius",
         "  <Template brand=\"Bad\" part=\"P\" size=\"A4\">\n"
         "    <Label-cd id=\"0\" radius=\"1000mm\" hole=\"20mm\"><Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/>"
         "</Label-cd>\n  </Template>\n",
         "a label lies 1790 mm off the paper"},
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        // The names bind to the three strings of a row in their order: description, template
        // element, expected reason.
        const auto& [what, element, reason] = cases[index];
        SCOPED_TRACE(what);
        // The index keeps the folders apart ("case 0", "case 1"), so no case reads the files of an
        // earlier one.
        const std::string folderName = "case " + std::to_string(index);
        templates(folderName, "bad-templates.xml", element);
        // Written for every case, though only the one with size="B0" refers to it. In the others
        // it shows that an oversized paper no product uses does no harm. It holds no template, so
        // it adds nothing to the products read.
        write(folderName + "/big-paper.xml", "<?xml version=\"1.0\"?>\n<Glabels-paper-sizes>\n"
                                             "  <Paper-size id=\"B0\" _name=\"B0\" width=\"1000mm\" height=\"1414mm\"/>\n"
                                             "</Glabels-paper-sizes>\n");
        // Its labels touch and nearly fill the A4 sheet: 3 × 70 mm is the full 210 mm across, 8 ×
        // 37 mm is 296 of 297 mm down. Shared edges must therefore count neither as overlapping
        // nor as off the paper.
        templates(folderName, "good-templates.xml", R"(
  <Template brand="Good" part="G1" size="A4">
    <Label-rectangle id="0" width="70mm" height="37mm"><Layout nx="3" ny="8" x0="0mm" y0="0mm" dx="70mm" dy="37mm"/></Label-rectangle>
  </Template>
)");
        const Catalogue catalogue = Catalogue::read({folder(folderName).string()}, {});
        // A bad measure costs the product, not its file: the file must not be listed as
        // unreadable.
        EXPECT_TRUE(catalogue.unreadableFiles().empty()) << catalogue.statusLine();
        // A refused product counts as read too, so the number is 2 whether or not Bad P prints.
        EXPECT_EQ(catalogue.productsRead(), 2);
        EXPECT_NE(catalogue.find("Good G1"), nullptr);
        if (reason.empty()) {
            EXPECT_EQ(catalogue.skippedCount(), 0);
            // Stops the test here if the product is missing, as the next line dereferences the
            // result.
            ASSERT_NE(catalogue.find("Bad P"), nullptr);
            // 50 × 100 is exactly the limit, while 71 × 71 = 5041 is over it. The last label ends
            // at 49 × 4.2 + 4 = 209.8 mm across and 99 × 2.97 + 2.9 = 296.93 mm down, just inside
            // A4.
            EXPECT_EQ(catalogue.find("Bad P")->labels().size(), 5000u);
        } else {
            EXPECT_EQ(catalogue.find("Bad P"), nullptr);
            // Comparing the whole map demands one reason, counted once, even where a product has
            // several faults. The distances in the reasons are measured from the paper's edge:
            // 5000 labels at a pitch of 1000 mm end at 4999 × 1000 + 1000 = 5,000,000 mm, which is
            // 4,999,790 past the 210 mm of A4; the CD of 1000 mm radius is 2000 mm wide and passes
            // it by 1790.
            EXPECT_EQ(catalogue.skipped(), (std::map<std::string, int>{{reason, 1}}));
        }
    }
}

} // namespace
