// Runs on sheets of the installed catalogue, read back from the real PDF
// with poppler: three products of different brands, papers and units,
// their measures taken from the catalogue's own files as the test runs.
// Every line lies inside its label, the first and last label's frame
// where the template's grid puts it, the paper the template's; the
// progress window names the product, Cancel prints nothing, and the
// notice counts the labels that had a line cut.

#include "data/adr_file.h"
#include "reports/sheet_run.h"
#include "runtime/catalogue/catalogue.h"
#include "runtime/catalogue/kept_choice.h"
#include "runtime/report/print_settings.h"
#include "runtime/report/report.h"
#include "runtime/threads/scheduler.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

using report_testing::PdfWord;
using report_testing::ReportTest;
using testing_support::visibleWindow;
using testing_support::waitUntil;

constexpr double TOLERANCE = 0.2; // millimetres

// A length as the catalogue writes it, in millimetres; read here on its own,
// apart from the program's reading.
double millimetres(const std::string& text)
{
    const std::map<std::string, double> units = {
        {"mm", 1}, {"cm", 10}, {"in", 25.4}, {"pt", 25.4 / 72}, {"pc", 25.4 / 6}, {"", 25.4 / 72}};
    std::smatch match;
    if (!std::regex_match(text, match, std::regex(R"(([-0-9.e]+)([a-z]*))")))
        return -1;
    return std::stod(match[1]) * units.at(match[2]);
}

std::string attribute(const std::string& element, const std::string& name)
{
    std::smatch match;
    return std::regex_search(element, match, std::regex("\\b" + name + "=\"([^\"]*)\"")) ? match[1].str()
                                                                                         : std::string();
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A product's template as its file has it.
struct Template {
    std::string unit; // of the label's width
    double paperWidth = 0, paperHeight = 0;
    double width = 0, height = 0;
    int across = 0, down = 0;
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
};

Template templateOf(const rt::Sheet& sheet)
{
    const std::string text = fileText(sheet.file);
    const std::string start = "<Template brand=\"" + sheet.brand + "\" part=\"" + sheet.part + "\"";
    const size_t at = text.find(start);
    EXPECT_NE(at, std::string::npos) << start;
    const std::string element = text.substr(at, text.find("</Template>", at) - at);
    Template made;
    const std::string head = element.substr(0, element.find('>'));
    const size_t labelAt = element.find("<Label-rectangle");
    const std::string label = element.substr(labelAt, element.find('>', labelAt) - labelAt);
    const size_t layoutAt = element.find("<Layout");
    const std::string layout = element.substr(layoutAt, element.find('>', layoutAt) - layoutAt);
    made.unit = std::regex_replace(attribute(label, "width"), std::regex("[-0-9.]"), "");
    made.width = millimetres(attribute(label, "width"));
    made.height = millimetres(attribute(label, "height"));
    made.across = std::stoi(attribute(layout, "nx"));
    made.down = std::stoi(attribute(layout, "ny"));
    made.x0 = millimetres(attribute(layout, "x0"));
    made.y0 = millimetres(attribute(layout, "y0"));
    made.dx = millimetres(attribute(layout, "dx"));
    made.dy = millimetres(attribute(layout, "dy"));
    const std::string size = attribute(head, "size");
    if (size == "Other") {
        made.paperWidth = millimetres(attribute(head, "width"));
        made.paperHeight = millimetres(attribute(head, "height"));
    } else {
        const std::string papers = fileText(sheet.file.substr(0, sheet.file.rfind('/')) + "/paper-sizes.xml");
        const size_t paperAt = papers.find("id=\"" + size + "\"");
        const std::string paper = papers.substr(paperAt, papers.find('>', paperAt) - paperAt);
        made.paperWidth = millimetres(attribute(paper, "width"));
        made.paperHeight = millimetres(attribute(paper, "height"));
    }
    return made;
}

struct Product {
    const char* name;
    const char* unit; // what the test needs of it: products of three units
};

void PrintTo(const Product& product, std::ostream* out)
{
    *out << product.name;
}

class SheetRun : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The user's own sheets in a folder of the test's.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder() / "data").string()));
        rt::rereadCatalogue();
        rt::tellPrintNotices([this](const std::string& notice) { notices.push_back(notice); });
    }
    void TearDown() override
    {
        rt::tellPrintNotices({});
        qunsetenv("XDG_DATA_HOME");
        ReportTest::TearDown();
    }
    const rt::Sheet& product(const std::string& name)
    {
        const rt::Sheet* sheet = rt::catalogue().find(name);
        EXPECT_NE(sheet, nullptr) << name << " is not in the catalogue of " << rt::CATALOGUE_PACKAGE;
        if (!sheet)
            throw std::runtime_error("no product");
        return *sheet;
    }
    std::vector<std::string> notices;
};

class SheetRunOfProduct : public SheetRun, public ::testing::WithParamInterface<Product> {};

// Where the frame of a label begins, measured on the page's raster from
// inside the label: its first dark pixel leftwards and upwards, near the
// label's top left corner, away from the lines.
std::pair<double, double> frameCorner(const report_testing::PdfRaster& raster, double x, double y, double width)
{
    const int row = raster.pixel(y + 0.6);
    int left = raster.pixel(x + width / 2);
    while (left > 0 && !raster.dark(left, row))
        --left;
    const int column = raster.pixel(x + width / 2);
    int top = raster.pixel(y + 1.5);
    while (top > 0 && !raster.dark(column, top))
        --top;
    return {raster.millimetres(left), raster.millimetres(top)};
}

TEST_P(SheetRunOfProduct, EveryLineInsideItsLabelAndTheLabelsOnTheTemplatesGrid)
{
    const rt::Sheet& sheet = product(GetParam().name);
    const Template grid = templateOf(sheet);
    ASSERT_EQ(grid.unit, GetParam().unit);
    const int perSheet = grid.across * grid.down;
    data_testing::makeAddressFile(report_testing::numberedRecords(perSheet + 1));

    reports::SheetChoices choices;
    choices.framed = true;
    reports::chooseSheet(sheet, choices);
    run(reports::printOnChosenSheet);

    const auto files = pdfFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.front().filename().string().rfind(sheet.name() + " ", 0), 0u) << files.front();
    const report_testing::PdfFacts facts = report_testing::pdfFacts(files.front());
    EXPECT_EQ(facts.pages, 2);
    EXPECT_NEAR(facts.width, grid.paperWidth, 0.5);
    EXPECT_NEAR(facts.height, grid.paperHeight, 0.5);

    // Each word of the first page lies inside the label it is in, and is
    // (the start of) a word of that label's address.
    const std::vector<PdfWord> words = report_testing::pdfWords(files.front());
    std::vector<int> wordsOfLabel(static_cast<size_t>(perSheet));
    for (const PdfWord& word : words) {
        if (word.page != 1)
            continue;
        const double cx = (word.xMin + word.xMax) / 2, cy = (word.yMin + word.yMax) / 2;
        const int column = static_cast<int>((cx - grid.x0) / (grid.across > 1 ? grid.dx : grid.width));
        const int row = static_cast<int>((cy - grid.y0) / (grid.down > 1 ? grid.dy : grid.height));
        ASSERT_TRUE(column >= 0 && column < grid.across && row >= 0 && row < grid.down) << word.text;
        const double x = grid.x0 + column * grid.dx, y = grid.y0 + row * grid.dy;
        const int slot = row * grid.across + column;
        SCOPED_TRACE(word.text + " on label " + std::to_string(slot + 1));
        EXPECT_GE(word.xMin, x - TOLERANCE);
        EXPECT_LE(word.xMax, x + grid.width + TOLERANCE);
        EXPECT_GE(word.yMin, y - TOLERANCE);
        EXPECT_LE(word.yMax, y + grid.height + TOLERANCE);
        const std::string n = std::to_string(1001 + slot).substr(1);
        const std::string own[] = {"Name" + n, "Zusatz" + n, "Strasse" + n, "1" + n, "Ort" + n};
        bool ofThisLabel = false;
        for (const std::string& expected : own)
            ofThisLabel |= !word.text.empty() && expected.rfind(word.text, 0) == 0;
        EXPECT_TRUE(ofThisLabel);
        ++wordsOfLabel[static_cast<size_t>(slot)];
    }
    for (int slot = 0; slot < perSheet; ++slot)
        EXPECT_GE(wordsOfLabel[static_cast<size_t>(slot)], 4) << "label " << slot + 1;

    // The frames of the first and last label, where the grid has them; the
    // frame's line lies inside the label.
    const report_testing::PdfRaster raster = report_testing::pdfRaster(files.front(), 1, 600);
    ASSERT_GT(raster.width, 0);
    for (const int slot : {0, perSheet - 1}) {
        const double x = grid.x0 + (slot % grid.across) * grid.dx;
        const double y = grid.y0 + (slot / grid.across) * grid.dy;
        const auto [left, top] = frameCorner(raster, x, y, grid.width);
        SCOPED_TRACE("label " + std::to_string(slot + 1));
        EXPECT_NEAR(left, x + 0.25, TOLERANCE);
        EXPECT_NEAR(top, y + 0.25, TOLERANCE);
    }
    // The second page holds the one label left, at the first place.
    int onSecond = 0;
    for (const PdfWord& word : words)
        onSecond += word.page == 2;
    EXPECT_GE(onSecond, 4);
}

INSTANTIATE_TEST_SUITE_P(ThreeProducts, SheetRunOfProduct,
                         ::testing::Values(Product{"Avery 5160", "in"}, Product{"APLI 01293", "pt"},
                                           Product{"Felga EP1220", "mm"}),
                         [](const auto& info) { return std::string(info.param.unit); });

TEST_F(SheetRun, LinesFittedToTheLabelsWidthAreCountedInTheNotice)
{
    // 20 mm wide plant labels, 17 mm inside their edges: the longer lines
    // do not fit at the size that fits four lines in their height, some not
    // even set smaller.
    const rt::Sheet& narrow = product("Felga EP1220");
    data_testing::makeAddressFile({data_testing::address("Ida Ott", "", "Weg 1", "1234", "Au"),
                                   data_testing::address("Ida Ottilie", "", "Weg 2", "1234", "Au"),
                                   data_testing::address("Maximiliane Mustermann", "", "Weg 3", "12345",
                                                         "Oberammergau")});
    reports::chooseSheet(narrow, {});
    run(reports::printOnChosenSheet);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices.front().find("saved as PDF; 1 line set smaller, 2 cut: "), std::string::npos)
        << notices.front();

    notices.clear();
    const rt::Sheet& wide = product("Avery 5160");
    reports::chooseSheet(wide, {});
    run(reports::printOnChosenSheet);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().find("cut"), std::string::npos) << notices.front();
    EXPECT_EQ(notices.front().find("set smaller"), std::string::npos) << notices.front();
}

TEST_F(SheetRun, TheProgressWindowNamesTheProductAndCancelPrintsNothing)
{
    report_testing::makeManyRecords(20000);
    reports::chooseSheet(product("Avery 5160"), {});
    rt::scheduler::beginProgram(reports::printOnChosenSheet);
    ASSERT_TRUE(waitUntil([this] { return visibleWindow("LABELSONSHEET$PROGRESSWINDOW") && !pages.empty(); }));
    QWidget* window = visibleWindow("LABELSONSHEET$PROGRESSWINDOW");
    EXPECT_EQ(window->windowTitle().toStdString(), "Printing on Avery 5160");
    auto* cancel = window->findChild<QPushButton*>("?PROGRESS:CANCEL");
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return rt::scheduler::programEnded(); }, 60000));
    EXPECT_LT(pages.size(), 20000u / 30);
    EXPECT_TRUE(pdfFiles().empty());
    EXPECT_EQ(data::ADRUSECOUNT, 0);
}

TEST_F(SheetRun, PrintSetupOffersTheSheetLastChosenAsASeventhLayoutAndItsRunStartsThere)
{
    EXPECT_EQ(rt::labelSheets().size(), 6u) << "nothing chosen yet";
    const rt::Sheet& sheet = product("Avery 5160");
    rt::keepSheetChoice({sheet.name(), false, false, false, 0, {}});
    ASSERT_EQ(rt::labelSheets().size(), 7u);
    const rt::LabelSheet& offered = rt::labelSheets().back();
    EXPECT_EQ(offered.menuText, "Labels on Another Sheet: Avery 5160");
    EXPECT_EQ(rt::labelsPerPage(*offered.report), 30);
    ASSERT_TRUE(rt::printSettings().setStartLabel(*offered.report, 5));
    EXPECT_FALSE(rt::printSettings().setStartLabel(*offered.report, 31)) << "not a place of the sheet";

    data_testing::makeAddressFile(report_testing::numberedRecords(2));
    reports::chooseSheet(sheet, {});
    run(reports::printOnChosenSheet);
    ASSERT_EQ(pages.size(), 1u);
    const auto lines = report_testing::texts(pages.front());
    ASSERT_FALSE(lines.empty());
    const rt::LengthRect fifth = sheet.labels()[4];
    EXPECT_GE(lines.front()->at.x, fifth.x);
    EXPECT_GE(lines.front()->at.y, fifth.y);
    EXPECT_LE(lines.front()->at.y + lines.front()->at.height, fifth.y + fifth.height);
}

} // namespace

namespace {

// The run's report is made for the sheet and gone once the run ends; the
// preview prints its pages later all the same, in the report's font.
TEST_F(SheetRun, APreviewPrintsTheSheetsPagesAfterItsRunHasEnded)
{
    const rt::Sheet& sheet = product("Avery 5160");
    data_testing::makeAddressFile(report_testing::numberedRecords(3));
    rt::printSettings().setPreview(true);
    reports::chooseSheet(sheet, {});
    run(reports::printOnChosenSheet);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("PrintPreview") != nullptr; }));
    visibleWindow("PrintPreview")->findChild<QPushButton*>("PreviewPrint")->click();
    ASSERT_TRUE(waitUntil([] { return visibleWindow("PrintPreview") == nullptr; }));
    ASSERT_EQ(pdfFiles().size(), 1u);
    const report_testing::PdfFacts facts = report_testing::pdfFacts(pdfFiles().front());
    EXPECT_EQ(facts.pages, 1);
    EXPECT_NE(facts.fonts.find("LiberationSerif"), std::string::npos) << facts.fonts;
    EXPECT_EQ(report_testing::pdfWords(pdfFiles().front()).front().text, "Name001");
}

} // namespace
