// Sheets of the user's own: each wrong entry of the form refused with a
// message that names its field and nothing stored; a right one written
// whole in the catalogue's format into the user's data folder and read
// back by the catalogue as the same sheet.

#include "definitions/labelsonsheet_sheetform.h"
#include "reports/own_sheet.h"
#include "tests/catalogue/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace defs::LABELSONSHEET_SHEETFORM_EQUATES;
using reports::OwnSheetFields;
using rt::Length;

// The papers a form may name by id. ownSheetOf gets this list as its second argument, so a case
// can only use "A4", "US-Letter" or the form's own entry for another paper. US Letter is given in
// thousandths of an inch: 8500 is 8.5 inches, or 215.9 mm.
std::vector<rt::PaperSize> papers()
{
    return {{"A4", "A4", Length::millimetres(210), Length::millimetres(297)},
            {"US-Letter", "US Letter", Length::thousandthsOfInch(8500), Length::thousandthsOfInch(11000)}};
}

// 3 × 7 labels of 63.5 × 38.1 mm, 15.1 mm from the top: a sheet sold today
// that none of the six layouts fits.
OwnSheetFields good()
{
    // The two empty entries are the paper's own width and height, which a listed paper leaves
    // blank. The labels reach 7.2 + 2 × 66 + 63.5 = 202.7 mm across and 15.1 + 7 × 38.1 = 281.8 mm
    // down, so they fit on A4. The vertical pitch is written with a decimal comma on purpose: it
    // must be read like 38.1.
    return {"Office 21", "A4", "", "", "63.5", "38.1", "2", "3", "7", "7.2", "15.1", "66", "38,1"};
}

// One wrong form and the refusal it must bring. The message need only be a part of the one
// returned, so a case can leave out how the sentence ends.
struct Wrong {
    const char* what;
    OwnSheetFields fields;
    int field;
    const char* message;
};

// Starts from good() and applies one change, so a refusal can only come from that change. This
// holds as long as good() itself is accepted, which the round-trip test below asserts. The
// parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
OwnSheetFields with(void (*change)(OwnSheetFields&))
{
    OwnSheetFields fields = good();
    change(fields);
    return fields;
}

TEST(OwnSheet, EachWrongEntryIsRefusedWithAMessageThatNamesItsField)
{
    // The numbers follow from good(). A corner of 20 mm passes half the width (31.75) but not half
    // the height (19.05). With 20 mm at the left the labels reach 20 + 2 × 66 + 63.5 = 215.5 mm,
    // and with eight rows they reach 15.1 + 7 × 38.1 + 38.1 = 319.9 mm. Labels that leave a listed
    // paper are blamed on the label's size.
    const Wrong cases[] = {
        {"no name", with([](OwnSheetFields& f) { f.name = "  "; }), NAME, "Name: the sheet needs a name."},
        {"a name that is no file name", with([](OwnSheetFields& f) { f.name = "a/b"; }), NAME, "Name: \"a/b\" cannot name a file"},
        {"a width of words", with([](OwnSheetFields& f) { f.labelWidth = "wide"; }), LABELWIDTH,
         "Label width: \"wide\" is not a length in millimetres with at most one decimal."},
        {"two decimals", with([](OwnSheetFields& f) { f.labelHeight = "38.15"; }), LABELHEIGHT, "Label height: \"38.15\" is not a length"},
        {"a negative size", with([](OwnSheetFields& f) { f.labelHeight = "-3"; }), LABELHEIGHT, "Label height: \"-3\" is not a length"},
        {"a zero size", with([](OwnSheetFields& f) { f.labelWidth = "0"; }), LABELWIDTH, "Label width must be more than 0 mm."},
        {"no columns", with([](OwnSheetFields& f) { f.columns = "0"; }), COLUMNS, "Columns must be at least 1."},
        {"half a row", with([](OwnSheetFields& f) { f.rows = "2.5"; }), ROWS, "Rows: \"2.5\" is not a whole number."},
        {"a corner larger than the label", with([](OwnSheetFields& f) { f.corner = "20"; }), CORNER,
         "Corner radius: 20 mm is more than half the label's height."},
        {"overlapping across", with([](OwnSheetFields& f) { f.horizontalPitch = "60"; }), HPITCH,
         "Horizontal pitch: 60 mm is less than the label width of 63.5 mm, so the labels would overlap."},
        {"overlapping down", with([](OwnSheetFields& f) { f.verticalPitch = "38"; }), VPITCH,
         "Vertical pitch: 38 mm is less than the label height of 38.1 mm"},
        {"off the paper across", with([](OwnSheetFields& f) { f.left = "20"; }), LABELWIDTH,
         "The labels reach 215.5 mm across, off the paper's width of 210 mm"},
        {"off the paper down", with([](OwnSheetFields& f) { f.rows = "8"; }), LABELHEIGHT,
         "The labels reach 319.9 mm down, off the paper's height of 297 mm"},
        {"another paper without a width", with([](OwnSheetFields& f) { f.paper = defs::OTHER_PAPER; }), PAPERWIDTH,
         "Paper width: \"\" is not a length"},
        {"another paper too small", with([](OwnSheetFields& f) {
             // All three entries are needed for one fault: the own paper has to be complete before
             // its size can be too small. The labels still reach 202.7 mm, now past 200 mm, and
             // the field named is the paper's width, since here the user typed that width.
             f.paper = defs::OTHER_PAPER;
             f.paperWidth = "200";
             f.paperHeight = "297";
         }), PAPERWIDTH, "off the paper's width of 200 mm"},
    };
    for (const Wrong& c : cases) {
        SCOPED_TRACE(c.what);
        const auto made = reports::ownSheetOf(c.fields, papers());
        // Either a Sheet or a Refusal comes back. The assertion stops the test before std::get
        // would throw on a form that was wrongly accepted.
        ASSERT_TRUE(std::holds_alternative<reports::Refusal>(made));
        const reports::Refusal& refusal = std::get<reports::Refusal>(made);
        EXPECT_EQ(refusal.field, c.field);
        EXPECT_NE(refusal.message.find(c.message), std::string::npos) << refusal.message;
    }
}

class OwnSheetFolder : public catalogue_testing::CatalogueFolder {
protected:
    // The user's data folder is looked up through XDG_DATA_HOME, so setting it first sends every
    // save, read and delete of the test into the fixture's temporary folder.
    void SetUp() override { qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder("data").string())); }
    void TearDown() override
    {
        // The variable goes before the catalogue is reread, so that the reread no longer looks
        // into this test's folder.
        qunsetenv("XDG_DATA_HOME");
        rt::rereadCatalogue();
    }
};

TEST_F(OwnSheetFolder, ASheetIsWrittenInTheCataloguesFormatAndReadBackAsTheSameSheet)
{
    const auto made = reports::ownSheetOf(good(), papers());
    ASSERT_TRUE(std::holds_alternative<rt::Sheet>(made));
    const rt::Sheet& sheet = std::get<rt::Sheet>(made);
    EXPECT_EQ(rt::ownSheetsFolder(), (folder("data") / "adressen" / "sheets").string());
    // The second argument is the file the sheet was stored in before; empty means that it is new.
    // An empty answer means success, otherwise it is the error text, which the assertion then
    // shows.
    ASSERT_EQ(reports::saveOwnSheet(sheet, {}), "");
    const std::filesystem::path file = folder("data") / "adressen" / "sheets" / "Office 21.xml";
    ASSERT_TRUE(std::filesystem::exists(file));
    // Counting the entries catches a temporary file or a second copy left behind by the save.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        ++files;
    EXPECT_EQ(files, 1u) << "nothing but the sheet is left in the folder";

    // Read as the catalogue reads every template file, beside no catalogue.
    const rt::Catalogue read = rt::Catalogue::read({folder("none").string()}, rt::ownSheetsFolder());
    // The form's name becomes the part, and the brand of a user's sheet is "Own", so the full name
    // to look for is "Own Office 21" while the file is just "Office 21.xml".
    const rt::Sheet* back = read.find("Own Office 21");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->own);
    EXPECT_EQ(back->paper, "A4") << "the paper of the catalogue, by its id, read without the catalogue's papers";
    EXPECT_EQ(back->width, rt::millimetresOf(63.5));
    EXPECT_EQ(back->height, rt::millimetresOf(38.1));
    EXPECT_EQ(back->corner, Length::millimetres(2));
    EXPECT_EQ(back->labels(), sheet.labels());
    // The last label stands in the seventh row, six pitches below the first: 15.1 + 6 × 38.1 =
    // 243.7 mm. This also proves that "38,1" was read as 38.1 and survived the file.
    EXPECT_EQ(back->labels().back().y, rt::millimetresOf(15.1 + 6 * 38.1));

    // Changed under another name: the old file goes, the new one holds it.
    OwnSheetFields renamed = reports::fieldsOf(*back);
    // fieldsOf turns the stored sheet back into form entries, so this is the path of a user who
    // opens a sheet, edits it and saves it again.
    renamed.name = "Office 21 wide";
    renamed.corner = "0";
    const auto changed = reports::ownSheetOf(renamed, papers());
    ASSERT_TRUE(std::holds_alternative<rt::Sheet>(changed));
    // Handing over the old file is what makes this a rename. The new name gives another path, and
    // the old file has to go, or the sheet would be listed twice.
    ASSERT_EQ(reports::saveOwnSheet(std::get<rt::Sheet>(changed), back->file), "");
    EXPECT_FALSE(std::filesystem::exists(file));
    const rt::Catalogue again = rt::Catalogue::read({}, rt::ownSheetsFolder());
    ASSERT_EQ(again.sheets().size(), 1u);
    EXPECT_EQ(again.sheets().front().name(), "Own Office 21 wide");
    EXPECT_EQ(again.sheets().front().corner, Length());
    // Deleting relies on the sheet knowing its own file, so it is given the sheet as read back and
    // not the one made from the form.
    ASSERT_EQ(reports::deleteOwnSheet(again.sheets().front()), "");
    EXPECT_TRUE(rt::Catalogue::read({}, rt::ownSheetsFolder()).sheets().empty());
}

} // namespace
