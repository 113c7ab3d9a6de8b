// Products of the installed catalogue whose files say them in ways the
// reading must follow, held against what their template files say, read
// at test time: products named as the same sheet as one that is itself
// named so, and values the catalogue's own program reads leniently.
// Loops of such names, which no installed file has, in files of the test's.
// Products that cannot print, listed apart with the reason their files give.

#include "runtime/catalogue/catalogue.h"
#include "tests/catalogue/catalogue_fixture.h"
#include "tests/catalogue/template_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using catalogue_testing::attributeOf;
using catalogue_testing::installedTemplate;
using catalogue_testing::millimetresOf;
using catalogue_testing::TemplateText;

const rt::Catalogue& installed()
{
    static const rt::Catalogue catalogue = rt::Catalogue::read(rt::catalogueFolders(), {});
    return catalogue;
}

TEST(CatalogueProducts, AChainOfSameSheetsEndsAtTheProductThatGivesTheMeasures)
{
    const struct {
        const char* brand;
        const char* part;
        int links; // names of the same sheet before the one with measures
    } cases[] = {{"Herma", "10801", 2}, {"Herma", "4608", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.brand) + " " + c.part);
        // The chain as the files write it.
        std::optional<TemplateText> at = installedTemplate(c.brand, c.part);
        ASSERT_TRUE(at);
        int links = 0;
        while (const std::optional<std::string> equiv = attributeOf(at->head, "equiv")) {
            at = installedTemplate(c.brand, *equiv);
            ASSERT_TRUE(at) << *equiv;
            ++links;
        }
        ASSERT_EQ(links, c.links);
        ASSERT_EQ(at->layouts.size(), 1u);
        const int perSheet = std::stoi(*attributeOf(at->layouts[0], "nx")) * std::stoi(*attributeOf(at->layouts[0], "ny"));

        const rt::Sheet* named = installed().find(std::string(c.brand) + " " + c.part);
        ASSERT_NE(named, nullptr);
        const rt::Sheet* measured = installed().find(std::string(c.brand) + " " + *attributeOf(at->head, "part"));
        ASSERT_NE(measured, nullptr);
        EXPECT_EQ(named->labelsPerSheet(), perSheet);
        EXPECT_EQ(named->labels(), measured->labels());
        EXPECT_EQ(named->width, measured->width);
        EXPECT_NEAR(named->width.inMillimetres(), millimetresOf(*attributeOf(at->label, "width")), 0.01);
        EXPECT_EQ(named->part, c.part) << "under its own part number";
    }
}

class SameSheetLoops : public catalogue_testing::CatalogueFolder {};

TEST_F(SameSheetLoops, AreRefusedWithTheLoopNamed)
{
    templates("system", "loop-templates.xml", R"(
  <Template brand="Loop" part="A" equiv="B"/>
  <Template brand="Loop" part="B" equiv="A"/>
  <Template brand="Loop" part="C" equiv="C"/>
  <Template brand="Loop" part="D" equiv="E"/>
  <Template brand="Loop" part="E" equiv="F"/>
  <Template brand="Loop" part="F" size="A4">
    <Label-rectangle id="0" width="70mm" height="37mm"><Layout nx="3" ny="8" x0="0mm" y0="0mm" dx="70mm" dy="37mm"/></Label-rectangle>
  </Template>
)");
    const rt::Catalogue catalogue = rt::Catalogue::read({folder("system").string()}, {});
    const std::map<std::string, int> refused = {
        {"it is named as the same sheet as another in a loop (A → B → A)", 1},
        {"it is named as the same sheet as another in a loop (B → A → B)", 1},
        {"it is named as the same sheet as another in a loop (C → C)", 1},
    };
    EXPECT_EQ(catalogue.skipped(), refused);
    ASSERT_NE(catalogue.find("Loop D"), nullptr);
    EXPECT_EQ(catalogue.find("Loop D")->labelsPerSheet(), 24);
}

TEST(CatalogueProducts, ValuesTheCataloguesOwnProgramReadsAreReadAsItDoes)
{
    const struct {
        const char* brand;
        const char* part;
        const char* tag;       // "label" or "layout"
        const char* attribute; // whose value is lenient
        const char* value;     // as the file writes it
    } cases[] = {
        {"Zweckform", "3490", "layout", "x0", ""},
        {"Online Labels", "OL320 (rectangle)", "label", "round", "in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.brand) + " " + c.part);
        const std::optional<TemplateText> file = installedTemplate(c.brand, c.part);
        ASSERT_TRUE(file);
        const std::string& tag = std::string(c.tag) == "label" ? file->label : file->layouts.at(0);
        ASSERT_EQ(attributeOf(tag, c.attribute), c.value) << "the file still writes it so";

        const rt::Sheet* sheet = installed().find(std::string(c.brand) + " " + c.part);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->corner.inMillimetres(), millimetresOf(attributeOf(file->label, "round").value_or("0")));
        // Every label where the file's layouts put it, a value without a
        // number being 0.
        const std::vector<rt::LengthRect> labels = sheet->labels();
        size_t index = 0;
        for (const std::string& layout : file->layouts) {
            const int across = std::stoi(*attributeOf(layout, "nx")), down = std::stoi(*attributeOf(layout, "ny"));
            for (int row = 0; row < down; ++row)
                for (int column = 0; column < across; ++column, ++index) {
                    ASSERT_LT(index, labels.size());
                    const double x = millimetresOf(*attributeOf(layout, "x0")) +
                                     column * millimetresOf(attributeOf(layout, "dx").value_or("0"));
                    const double y = millimetresOf(*attributeOf(layout, "y0")) +
                                     row * millimetresOf(attributeOf(layout, "dy").value_or("0"));
                    EXPECT_NEAR(labels[index].x.inMillimetres(), x, 0.01) << "label " << index + 1;
                    EXPECT_NEAR(labels[index].y.inMillimetres(), y, 0.01) << "label " << index + 1;
                }
        }
        EXPECT_EQ(index, labels.size());
        const double rightmost = labels.back().x.inMillimetres() + sheet->width.inMillimetres();
        EXPECT_LE(rightmost, catalogue_testing::paperOf(*file).first + 0.01);
    }
}

// A length in millimetres as the catalogue's reasons give it, to a tenth.
std::string tenths(double millimetres)
{
    const long count = std::lround(millimetres * 10);
    return std::to_string(count / 10) + (count % 10 != 0 ? "." + std::to_string(count % 10) : "");
}

// How far the last label of a template's one layout reaches past its paper.
double pastThePaper(const TemplateText& product)
{
    const std::string& layout = product.layouts.at(0);
    const auto [paperWidth, paperHeight] = catalogue_testing::paperOf(product);
    auto reach = [&](const char* start, const char* count, const char* pitch, const char* size) {
        return millimetresOf(*attributeOf(layout, start)) +
               (std::stoi(*attributeOf(layout, count)) - 1) * millimetresOf(*attributeOf(layout, pitch)) +
               millimetresOf(*attributeOf(product.label, size));
    };
    return std::max(reach("x0", "nx", "dx", "width") - paperWidth, reach("y0", "ny", "dy", "height") - paperHeight);
}

// How far two CDs of a template's two layouts of one label each overlap.
double cdsOverlap(const TemplateText& product)
{
    const double diameter = 2 * millimetresOf(*attributeOf(product.label, "radius"));
    auto at = [&](size_t layout, const char* start) { return millimetresOf(*attributeOf(product.layouts.at(layout), start)); };
    return diameter - std::hypot(at(1, "x0") - at(0, "x0"), at(1, "y0") - at(0, "y0"));
}

TEST(CatalogueProducts, ThoseThatCannotPrintAreListedApartWithTheReasonTheirFilesGive)
{
    const struct {
        const char* brand;
        const char* part;
        bool overlap; // else a label lies off the paper
    } cases[] = {
        {"SheetLabels", "SL113", true},
        {"JAC", "10542", false},
        {"Connect", "KF10647", false},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.brand) + " " + c.part;
        SCOPED_TRACE(name);
        const std::optional<TemplateText> file = installedTemplate(c.brand, c.part);
        ASSERT_TRUE(file);
        const std::string reason = c.overlap ? "its labels overlap by " + tenths(cdsOverlap(*file)) + " mm"
                                             : "a label lies " + tenths(pastThePaper(*file)) + " mm off the paper";
        EXPECT_EQ(installed().find(name), nullptr) << "never printed";
        const rt::RefusedSheet* refused = installed().findRefused(name);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->reason, reason);
        EXPECT_EQ(refused->sheet.file, file->file);
        const std::vector<const rt::RefusedSheet*> matching = installed().refusedMatching(c.part);
        EXPECT_NE(std::find(matching.begin(), matching.end(), refused), matching.end()) << "found by the search";
    }
    EXPECT_EQ(static_cast<int>(installed().refused().size()), installed().skippedCount());
}

} // namespace
