// The catalogue read from template files of the test's own: lengths in
// every notation, products named as the same sheet as another, the label
// shapes, sheets with several kinds of label, a missing catalogue, files
// that are not well-formed, products that cannot print, and the search.

#include "runtime/catalogue/template_files.h"
#include "tests/catalogue/catalogue_fixture.h"

#include <gtest/gtest.h>

namespace {

using catalogue_testing::CatalogueFolder;
using rt::Catalogue;
using rt::Length;
using rt::Sheet;

struct LengthCase {
    const char* text;
    // An empty optional means the text must be refused, which is different from a length of 0.
    std::optional<std::int64_t> raw; // tenths of a micrometre; none: not a length
};

TEST(CatalogueLength, EveryNotationIntoTheOneLengthType)
{
    // A bare number counts as points: 166.5 / 72 x 25.4 is 58.7375 mm, raw 587375. A pica is 12
    // points, 4.2333 mm. Empty text or a unit alone reads as 0, but a lone minus sign, an unknown
    // unit, a number too large for a double and "nan" are refused.
    const LengthCase cases[] = {
        {"12.5mm", 125000},     {"1cm", 100000},       {"1in", 254000},   {"0.75in", 190500},
        {"72pt", 254000},       {"1pc", 42333},        {"166.5", 587375}, {" 3mm ", 30000},
        {"3.93386e-16pt", 0},   {"-2mm", -20000},      {"", 0},           {"mm", 0},
        {" in", 0},             {"-mm", {}},           {"12 furlongs", {}}, {"1e400mm", {}},
        {"nanmm", {}},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Length> read = rt::templates::catalogueLength(c.text);
        if (!c.raw) {
            EXPECT_FALSE(read.has_value());
        } else {
            // Ends the test before an empty optional would be dereferenced on the next line.
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->raw(), *c.raw);
        }
    }
}

// Records a failure for a missing name but still returns null, because GoogleTest's ASSERT macros
// cannot be used in a function that returns a value. Callers must therefore assert the pointer
// before using it.
const Sheet* named(const Catalogue& catalogue, const std::string& name)
{
    const Sheet* found = catalogue.find(name);
    EXPECT_NE(found, nullptr) << name << " is not in the catalogue";
    return found;
}

class CatalogueFiles : public CatalogueFolder {};

TEST_F(CatalogueFiles, ProductsShapesAndSheetsNamedAsTheSameAsAnother)
{
    // Each product covers a different reading: a plain grid with a margin, a second name for it, a
    // CD in inches, two kinds of label on a sheet of its own size, and an ellipse that mixes
    // points, bare numbers, inches and picas.
    templates("system", "acme-templates.xml", R"(
  <Template brand="Acme" part="R21" size="A4" _description="Address labels">
    <Label-rectangle id="0" width="63.5mm" height="38.1mm" round="2mm">
      <Markup-margin size="1.5mm"/>
      <Layout nx="3" ny="7" x0="7.2mm" y0="15.15mm" dx="66mm" dy="38.1mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="R21-B" equiv="R21"/>
  <Template brand="Acme" part="C2" size="US-Letter" description="CD labels">
    <Label-cd id="0" radius="2.3125in" hole="0.8125in" waste="0.0625in">
      <Layout nx="1" ny="2" x0="1.9375in" y0="0.6875in" dy="5in"/>
    </Label-cd>
  </Template>
  <Template brand="Acme" part="O8" size="Other" width="100mm" height="150mm" _description="Round and oval">
    <Label-round id="0" radius="20mm">
      <Layout nx="2" ny="1" x0="5mm" y0="5mm" dx="45mm"/>
    </Label-round>
    <Label-ellipse id="1" width="80mm" height="40mm">
      <Layout nx="1" ny="1" x0="10mm" y0="60mm"/>
    </Label-ellipse>
  </Template>
  <Template brand="Acme" part="E1" size="A4">
    <Label-ellipse id="0" width="150pt" height="75pt">
      <Layout nx="2" ny="3" x0="20pt" y0="30" dx="2.5in" dy="10pc"/>
    </Label-ellipse>
  </Template>
)");
    const Catalogue catalogue = Catalogue::read({folder("system").string()}, folder("own").string());
    EXPECT_TRUE(catalogue.installed());
    EXPECT_TRUE(catalogue.unreadableFiles().empty());
    // R21-B counts as a sheet of its own beside R21, C2, O8 and E1, although its element gives no
    // measures.
    EXPECT_EQ(catalogue.sheets().size(), 5u);
    EXPECT_EQ(catalogue.productsRead(), 5);

    const Sheet* r21 = named(catalogue, "Acme R21");
    // Lower case and a doubled space on purpose: finding by name must overlook both.
    const Sheet* same = named(catalogue, "acme  r21-b");
    ASSERT_TRUE(r21 && same);
    EXPECT_EQ(same->equivalentOf, "R21");
    // R21-B's element has only brand, part and equiv, so its description and labels can come only
    // from R21.
    EXPECT_EQ(same->description, "Address labels");
    EXPECT_EQ(same->labels(), r21->labels());
    EXPECT_EQ(r21->paper, "A4");
    EXPECT_EQ(r21->paperWidth, Length::millimetres(210));
    EXPECT_EQ(r21->corner, Length::millimetres(2));
    EXPECT_EQ(r21->margin, rt::millimetresOf(1.5));
    ASSERT_EQ(r21->labelsPerSheet(), 21);
    const auto labels = r21->labels();
    EXPECT_EQ(labels.front().x, rt::millimetresOf(7.2));
    EXPECT_EQ(labels.front().y, rt::millimetresOf(15.15));
    // The start plus one pitch: 7.2 + 66 = 73.2 mm. In column order the second label would still
    // be at x 7.2.
    EXPECT_EQ(labels[1].x, rt::millimetresOf(73.2)) << "row by row: the second label is beside the first";
    // The seventh row is six pitches below the first: 15.15 + 6 x 38.1 = 243.75 mm.
    EXPECT_EQ(labels.back().y, rt::millimetresOf(15.15 + 6 * 38.1));
    EXPECT_EQ(rt::sizeText(r21->width, r21->height), "63.5 × 38.1 mm");

    const Sheet* cd = named(catalogue, "Acme C2");
    ASSERT_TRUE(cd);
    EXPECT_EQ(cd->shape, rt::LabelShape::Cd);
    // The file gives a radius, the sheet holds the diameter: 2 x 2.3125 in is 4.625 in, or 117.475
    // mm.
    EXPECT_EQ(cd->width, rt::millimetresOf(2 * 2.3125 * 25.4));
    EXPECT_EQ(cd->hole, rt::millimetresOf(0.8125 * 25.4));
    EXPECT_EQ(cd->paper, "US Letter");
    EXPECT_EQ(cd->description, "CD labels");
    // The lines stay on the ring, above the hole and inside the edge.
    const rt::LengthRect area = cd->textArea();
    // The hole is measured as a radius from the centre: 58.7375 - 20.6375 leaves 38.1 mm, the
    // lowest the text area may reach from the label's top.
    EXPECT_LE(area.y + area.height, cd->height / 2 - cd->hole);
    EXPECT_GE(area.y, Length());

    const Sheet* round = named(catalogue, "Acme O8");
    ASSERT_TRUE(round);
    EXPECT_EQ(round->shape, rt::LabelShape::Round);
    EXPECT_EQ(round->kinds, 2) << "a sheet of two kinds of label prints on the first";
    // Two round labels and not three: the ellipse, the second kind on the sheet, is left out of
    // the count.
    EXPECT_EQ(round->labelsPerSheet(), 2);
    EXPECT_EQ(round->width, Length::millimetres(40));
    EXPECT_EQ(round->paper, "Other");
    EXPECT_EQ(round->paperHeight, Length::millimetres(150));
    // Inside the circle: the corners of the text area lie within its radius.
    const rt::LengthRect inside = round->textArea();
    // Moves the text area's top left corner to coordinates from the centre, 20 mm in from each
    // side. A corner at 6, 6 is 14 mm away both ways, and 196 + 196 = 392 stays within 400. The
    // small allowance is for floating point.
    const double cx = 20, corner = inside.x.inMillimetres() - cx, top = inside.y.inMillimetres() - cx;
    EXPECT_LE(corner * corner + top * top, 20.0 * 20.0 + 1e-6);

    const Sheet* ellipse = named(catalogue, "ACME E1");
    ASSERT_TRUE(ellipse);
    EXPECT_EQ(ellipse->shape, rt::LabelShape::Ellipse);
    // 20 points plus a pitch of 2.5 in, both brought to inches before the conversion: about 70.56
    // mm.
    EXPECT_EQ(ellipse->labels()[1].x, rt::millimetresOf((20 / 72.0 + 2.5) * 25.4));
    // Two labels go across, so index 2 starts the second row, at 30 pt + 10 pc = 150 pt. Rounded
    // apart, the parts are 105833 + 423333 = 529166, while 150 pt at once gives 529167; hence the
    // tolerance of 2 raw units.
    EXPECT_NEAR(static_cast<double>(ellipse->labels()[2].y.raw()), rt::millimetresOf(150 / 72.0 * 25.4).raw(), 2)
        << "each measure rounded to the length type on its own";
}

TEST_F(CatalogueFiles, ProductsThatCannotPrintAreSkippedWithTheReasonAndRoundedOnesCutBack)
{
    // Seven of these must be refused, each for a different reason text. ROUNDED and STAGGERED are
    // the two that must survive.
    templates("system", "odd-templates.xml", R"(
  <Template brand="Odd" part="OFF" size="A4">
    <Label-rectangle id="0" width="100mm" height="50mm">
      <Layout nx="3" ny="1" x0="0mm" y0="0mm" dx="100mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Odd" part="ONTOP" size="A4">
    <Label-rectangle id="0" width="60mm" height="50mm">
      <Layout nx="2" ny="1" x0="0mm" y0="0mm" dx="50mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Odd" part="NOSIZE" size="A4">
    <Label-rectangle id="0" width="0mm" height="50mm">
      <Layout nx="1" ny="1" x0="0mm" y0="0mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Odd" part="NOPAPER" size="Tabloid">
    <Label-rectangle id="0" width="10mm" height="10mm">
      <Layout nx="1" ny="1" x0="0mm" y0="0mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Odd" part="GHOST" equiv="NOWHERE"/>
  <Template brand="Odd" part="BADLENGTH" size="A4">
    <Label-rectangle id="0" width="ten" height="50mm">
      <Layout nx="1" ny="1" x0="0mm" y0="0mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Odd" part="ROUNDED" size="A4">
    <Label-rectangle id="0" width="70.1mm" height="37mm">
      <Layout nx="3" ny="8" x0="0.2mm" y0="0mm" dx="70mm" dy="37.125mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Odd" part="STAGGERED" size="A4">
    <Label-round id="0" radius="10mm">
      <Layout nx="4" ny="2" x0="10mm" y0="10mm" dx="40mm" dy="40mm"/>
      <Layout nx="4" ny="2" x0="30mm" y0="30mm" dx="40mm" dy="40mm"/>
    </Label-round>
  </Template>
  <Template brand="Odd" part="CLASH" size="A4">
    <Label-round id="0" radius="10mm">
      <Layout nx="2" ny="1" x0="10mm" y0="10mm" dx="40mm"/>
      <Layout nx="1" ny="1" x0="15mm" y0="15mm"/>
    </Label-round>
  </Template>
)");
    const Catalogue catalogue = Catalogue::read({folder("system").string()}, {});
    EXPECT_EQ(catalogue.productsRead(), 9);
    EXPECT_EQ(catalogue.skippedCount(), 7);
    // Worked from the templates: OFF ends at 3 x 100 mm on paper 210 mm wide, so 90 mm lie off it.
    // ONTOP has labels of 60 mm at a pitch of 50, so 10 mm overlap. CLASH has circles 20 mm across
    // with centres 5 mm apart both ways, a distance of 7.07, so 12.9 mm overlap.
    const std::map<std::string, int> expected = {
        {"a label lies 90 mm off the paper", 1},
        {"its labels overlap by 10 mm", 1},
        {"its labels overlap by 12.9 mm", 1},
        {"its labels have no size", 1},
        {"its paper is not one the catalogue knows", 1},
        {"it is named as the same sheet as a product that is not in the catalogue", 1},
        {"a measure cannot be read (width=\"ten\")", 1},
    };
    // Comparing whole maps also fails on a reason that is not expected, not just on one that is
    // absent.
    EXPECT_EQ(catalogue.skipped(), expected);

    // 0.1 mm past the edge and 0.1 mm into the next label: the catalogue's
    // rounding, cut back to meet them.
    const Sheet* rounded = named(catalogue, "Odd ROUNDED");
    ASSERT_TRUE(rounded);
    // The third label starts at 0.2 + 2 x 70 = 140.2 mm, so 69.8 mm is the widest that ends on the
    // 210 mm edge. The width is built from whole millimetres in the length type, which keeps the
    // comparison exact.
    EXPECT_EQ(rounded->width, Length::millimetres(70) - Length::millimetres(2) / 10);
    EXPECT_EQ(rounded->height, Length::millimetres(37));
    const Sheet* staggered = named(catalogue, "Odd STAGGERED");
    ASSERT_TRUE(staggered);
    const auto labels = staggered->labels();
    // Two grids of 4 x 2 give 16 labels. Their rows alternate at y 10, 30, 50 and 70 mm, so a list
    // made grid by grid would step back from 50 to 30 and fail the order check below.
    ASSERT_EQ(labels.size(), 16u);
    for (size_t index = 1; index < labels.size(); ++index)
        EXPECT_TRUE(labels[index - 1].y < labels[index].y ||
                    (labels[index - 1].y == labels[index].y && labels[index - 1].x < labels[index].x))
            << "the grids read row by row, label " << index;
}

TEST_F(CatalogueFiles, AMissingCatalogueLeavesTheOwnSheetsAndNamesThePackage)
{
    templates("own", "Mine.xml", R"(
  <Template brand="Own" part="Mine" size="A4" _description="Kept by the user">
    <Label-rectangle id="0" width="70mm" height="37mm">
      <Layout nx="3" ny="8" x0="0mm" y0="0mm" dx="70mm" dy="37mm"/>
    </Label-rectangle>
  </Template>
)");
    // No template is written to this first folder, so only the user's own folder can supply a
    // sheet.
    const Catalogue catalogue = Catalogue::read({folder("not-installed").string()}, folder("own").string());
    // A sheet from the own folder does not make the catalogue count as installed.
    EXPECT_FALSE(catalogue.installed());
    ASSERT_EQ(catalogue.sheets().size(), 1u);
    EXPECT_TRUE(catalogue.sheets().front().own);
    EXPECT_NE(catalogue.statusLine().find(rt::CATALOGUE_PACKAGE), std::string::npos) << catalogue.statusLine();
}

TEST_F(CatalogueFiles, AFileThatIsNotWellFormedIsSkippedAndNamedTheOthersRead)
{
    templates("system", "good-templates.xml", R"(
  <Template brand="Good" part="G1" size="A4">
    <Label-rectangle id="0" width="70mm" height="37mm">
      <Layout nx="3" ny="8" x0="0mm" y0="0mm" dx="70mm" dy="37mm"/>
    </Label-rectangle>
  </Template>
)");
    // The label element is still open when the fifth line closes the template, so the parser must
    // stop there; the status line is checked for that number. Keep the line breaks in this text
    // when changing it.
    write("system/broken-templates.xml", "<?xml version=\"1.0\"?>\n<Glabels-templates>\n"
                                         "  <Template brand=\"Bad\" part=\"B1\" size=\"A4\">\n"
                                         "    <Label-rectangle id=\"0\" width=\"70mm\" height=\"37mm\">\n"
                                         "  </Template>\n");
    // An empty file has no root element, so it is not well-formed XML either and counts as the
    // second unreadable file.
    write("system/empty-templates.xml", "");
    const Catalogue catalogue = Catalogue::read({folder("system").string()}, {});
    // Only the good file's product may appear: nothing of the broken file's B1 is kept, although
    // its opening tag could be read.
    ASSERT_EQ(catalogue.sheets().size(), 1u);
    EXPECT_EQ(catalogue.sheets().front().name(), "Good G1");
    ASSERT_EQ(catalogue.unreadableFiles().size(), 2u);
    const std::string status = catalogue.statusLine();
    // The bracket is left open in the expected text so that more may follow the line number.
    EXPECT_NE(status.find("broken-templates.xml (line 5"), std::string::npos) << status;
    EXPECT_NE(status.find("empty-templates.xml"), std::string::npos) << status;
}

TEST_F(CatalogueFiles, SearchByBrandPartDescriptionAndSizeAndFindingByName)
{
    templates("system", "shop-templates.xml", R"(
  <Template brand="Avery" part="L7160" size="A4" _description="Address Labels">
    <Label-rectangle id="0" width="63.5mm" height="38.1mm"><Layout nx="3" ny="7" x0="7mm" y0="15mm" dx="66mm" dy="38.1mm"/></Label-rectangle>
  </Template>
  <Template brand="Zweckform" part="3475" size="A4" _description="Universal-Etiketten">
    <Label-rectangle id="0" width="70mm" height="36mm"><Layout nx="3" ny="8" x0="0mm" y0="4.5mm" dx="70mm" dy="36mm"/></Label-rectangle>
  </Template>
  <Template brand="Herma" part="L7160" size="A4" _description="Etiketten weiß">
    <Label-rectangle id="0" width="63.5mm" height="38.1mm"><Layout nx="3" ny="7" x0="7mm" y0="15mm" dx="66mm" dy="38.1mm"/></Label-rectangle>
  </Template>
)");
    const Catalogue catalogue = Catalogue::read({folder("system").string()}, {});
    // Keeps the order of the sheets, so comparing the names also checks the order in which the
    // search returns them.
    auto names = [](const std::vector<const Sheet*>& sheets) {
        std::vector<std::string> found;
        for (const Sheet* sheet : sheets)
            found.push_back(sheet->name());
        return found;
    };
    using Names = std::vector<std::string>;
    // An empty search leaves nothing out.
    EXPECT_EQ(names(catalogue.matching("")).size(), 3u);
    EXPECT_EQ(names(catalogue.matching("avery")), Names{"Avery L7160"});
    EXPECT_EQ(names(catalogue.matching("l7160")), (Names{"Avery L7160", "Herma L7160"}));
    EXPECT_EQ(names(catalogue.matching("universal")), Names{"Zweckform 3475"});
    EXPECT_EQ(names(catalogue.matching("WEIß")), Names{"Herma L7160"}) << "in any case";
    // Words may match in different places: 63.5 comes from the size and etiketten from the
    // description. Avery's sheet has only the first and Zweckform's only the second, which leaves
    // Herma's.
    EXPECT_EQ(names(catalogue.matching("63.5 etiketten")), Names{"Herma L7160"});
    // Each word alone finds a sheet, but no single sheet has both, so words narrow the search
    // instead of widening it.
    EXPECT_TRUE(catalogue.matching("avery 3475").empty());

    EXPECT_EQ(catalogue.find("herma l7160")->brand, "Herma");
    EXPECT_EQ(catalogue.find("3475")->brand, "Zweckform") << "a part number that only one brand has";
    // A part number alone is refused when it is ambiguous; null here means no choice was made
    // between Avery and Herma.
    EXPECT_EQ(catalogue.find("L7160"), nullptr) << "two brands have it";
    EXPECT_EQ(catalogue.find("Avery L7161"), nullptr);
    // The name that find() has just failed on still leads to the closest product, with the second
    // argument limiting the list to one.
    EXPECT_EQ(names(catalogue.nearest("Avery L7161", 1)), Names{"Avery L7160"});
}

} // namespace
