// Lines too long for their picture or their label's width: set smaller in
// the same font, down to 70 %, before they are cut; a cut takes the end of
// the line, and a city before its postal code loses its end, never the
// code. On the pages, in the PDF of every layout, in the preview, and in
// the notice of where the job went.

#include "runtime/report/page_painter.h"
#include "runtime/report/preview.h"
#include "runtime/report/text_fit.h"
#include "tests/reports/layouts.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

using report_testing::Layout;
using report_testing::LAYOUTS;
using report_testing::PdfWord;
using report_testing::ReportTest;
using testing_support::visibleWindow;
using testing_support::waitUntil;

const rt::FontSpec TIMES_10{"Times New Roman", 10, 0, std::nullopt};
const std::string W25(25, 'W');

// Two limits act here. The number of characters sets the size, 16/17 giving 94 and 16/21 giving
// 76, but never below 70. The width then decides about the cut: the 24 characters of the Bad
// Homburg line would ask for 66, get 70 and still stay whole, while 16 letters W match the picture
// and are cut to 13.
TEST(TextFit, SetsALineSmallerBeforeItCutsIt)
{
    struct Case {
        const char* what;
        std::string line;
        // The separator that begins the end to be kept when the line is cut; empty when the line
        // may simply lose its end.
        const char* keptFrom;
        std::string shown;
        int percent;
    };
    // The 16 characters and 32 mm of the landscape layout's lines.
    const Case cases[] = {
        {"as long as its picture", "Bonn, 12345", ", ", "Bonn, 12345", 100},
        {"a character longer: 16/17 of the size", "Heidelberg, 69117", ", ", "Heidelberg, 69117", 94},
        {"21 characters: 16/21 of the size", "Recklinghausen, 45657", ", ", "Recklinghausen, 45657", 76},
        {"longer still, and whole at 70 %", "Bad Homburg v d H, 61348", ", ", "Bad Homburg v d H, 61348", 70},
        {"as many characters as its picture, but wider than its width", std::string(16, 'W'), "",
         std::string(13, 'W'), 70},
        {"the city before its postal code loses its end", W25 + ", 99999", ", ", std::string(10, 'W') + ", 99999",
         70},
        {"without a kept end, the line loses its end", W25 + ", 99999", "", std::string(13, 'W'), 70},
        {"an end too wide to stand alone is not kept", "Ab, " + W25, ", ", "Ab, " + std::string(11, 'W'), 70},
        {"a cut before a blank leaves no blank behind", std::string(13, 'W') + " " + W25, "", std::string(13, 'W'),
         70},
    };
    rt::TextFit fit(TIMES_10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const rt::FittedLine fitted = fit.fit(c.line, 16, rt::Length::millimetres(32), c.keptFrom);
        EXPECT_EQ(fitted.text, c.shown);
        EXPECT_EQ(fitted.percent, c.percent);
        // A line counts as cut exactly when its text differs from the one given; setting it
        // smaller alone does not count.
        EXPECT_EQ(fitted.cut, c.shown != c.line);
    }
}

// The addresses each layout prints on one page, in the order of their names.
struct Address {
    const char* what;
    data::AdrRecord record;
    // Checked in one direction only: a cut line fails where this is true, but false does not
    // demand a cut, since the wider layouts may hold the line.
    bool wholeEverywhere; // no line of it loses a character in any layout
};

using data_testing::address;
const std::string M40(40, 'M');
// clang-format off
const Address ADDRESSES[] = {
    {"an address that fits",    address("Anna Meier",   "c/o Kunz",  "Hauptstr. 1",    "69117", "Bonn"),                     true},
    {"a city of 10 characters", address("Bernd Schulz", "c/o Kunz",  "Königsallee 12", "40212", "Düsseldorf"),               true},
    {"a city of 14 characters", address("Carla Wolf",   "Wolf KG",   "Ring 1",         "45657", "Recklinghausen"),           true},
    {"a city of 22 characters", address("Dieter Roth",  "Roth AG",   "Am Markt 3",     "82467", "Garmisch-Partenkirchen"),   true},
    {"a city of 24 characters", address("Eva Lang",     "Lang OHG",  "Weg 2",          "91541", "Rothenburg ob der Tauber"), false},
    {"a city of wide letters",  address("Fritz Maus",   "Maus GbR",  "Weg 3",          "99998", W25),                        false},
    {"a city with a comma",     address("Gerda Ost",    "Ost eG",    "Weg 4",          "06108", "Halle, Saale"),             true},
    {"a name of 40 characters", address("Hildegard Wunderlich-Wiesenthal-Meyerhof", "c/o Kunz", "Weg 5", "10115", "Berlin"), false},
    {"every field full",        address("I" + M40,      M40,         M40,              "12345", M40),                        false},
    {"no postal code",          address("Jana Kurz",    "Kurz GmbH", "Weg 6",          "",      "Hohenschwangau-Schwangau"), false},
};
// clang-format on

std::vector<data::AdrRecord> records()
{
    // Keeps the order of ADDRESSES, so that an address's index is also its slot on the page. The
    // ten fit on one page everywhere, as the smallest layout holds 3 x 7 = 21.
    std::vector<data::AdrRecord> made;
    for (const Address& each : ADDRESSES)
        made.push_back(each.record);
    return made;
}

// The lines as composed, before anything is fitted, without trailing blanks.
std::array<std::string, 4> composed(const Layout& layout, const data::AdrRecord& record)
{
    const std::string plz = record.PLZ.clip();
    const std::string ort = record.ORT.clip();
    std::string last = layout.landscape ? ort + ", " + plz : plz + " " + ort;
    // An empty postal code leaves "city, " in the landscape layout, whose last blank goes here.
    // For a line of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole line
    // is erased.
    last.erase(last.find_last_not_of(' ') + 1);
    return {record.NAME.clip(), record.ZUSATZ.clip(), record.STRASSE.clip(), last};
}

// What a reader of the PDF sees of a line: its words, one blank apart.
std::string wordsOf(const std::string& text)
{
    // Reading by words drops leading and repeated blanks, which the words found in a PDF cannot
    // show either. Without this, a line that starts with a blank for its missing postal code would
    // never match.
    std::istringstream words(text);
    std::string word, joined;
    while (words >> word)
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

bool startsWith(const std::string& text, const std::string& start)
{
    // Searching backwards from position 0 tries only that position, so a match further inside the
    // text does not count.
    return text.rfind(start, 0) == 0;
}

constexpr double NEAR = 0.05; // millimetres

class LinesFitted : public ReportTest, public ::testing::WithParamInterface<Layout> {};

// Checks each line from two sides: the item on the page, found by its position, and the words of
// the PDF, found by where they were drawn. The two must agree before the rules for size, cut and
// place are applied.
TEST_P(LinesFitted, NoPostalCodeIsLostEveryLineLiesInsideItsLabelAndLinesThatFitStayWhereTheyWere)
{
    const Layout& layout = GetParam();
    data_testing::makeAddressFile(records());
    run(layout.procedure);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pdfFiles().size(), 1u);
    const std::vector<PdfWord> words = report_testing::pdfWords(pdfFiles().front());
    ASSERT_FALSE(words.empty());

    for (size_t slot = 0; slot < std::size(ADDRESSES); ++slot) {
        const Address& each = ADDRESSES[slot];
        const std::string plz = each.record.PLZ.clip();
        SCOPED_TRACE(each.what);
        const double labelX = static_cast<double>(slot % layout.across) * layout.width;
        // The division must stay one of whole numbers, before the cast, to give the row: slot 8 of
        // the landscape layout, 7 across with 40 mm labels, has its corner at 40, 40.
        const double labelY = static_cast<double>(slot / layout.across) * layout.height;
        const double left = labelX + 4;
        const double right = left + layout.lineWidth;
        // The words of each line, as the PDF has them.
        std::array<std::vector<const PdfWord*>, 4> lineWords;
        for (const PdfWord& word : words) {
            const double middle = (word.yMin + word.yMax) / 2;
            // A word belongs to the label in which its left edge and its vertical middle lie. Its
            // right edge is left out on purpose, so that a word running into the neighbour is
            // still held to its own label and fails the check of xMax below.
            if (word.xMin < labelX || word.xMin >= labelX + layout.width || middle < labelY ||
                middle >= labelY + layout.height)
                continue;
            // Inside the label, and inside the room of its lines.
            EXPECT_GE(word.xMin, left - NEAR) << word.text;
            EXPECT_LE(word.xMax, right + NEAR) << word.text;
            EXPECT_GE(word.yMin, labelY) << word.text;
            EXPECT_LE(word.yMax, labelY + layout.height) << word.text;
            for (size_t line = 0; line < 4; ++line)
                if (middle >= labelY + layout.tops[line] && middle < labelY + layout.tops[line] + 4)
                    lineWords[line].push_back(&word);
        }
        const std::array<std::string, 4> lines = composed(layout, each.record);
        for (size_t line = 0; line < 4; ++line) {
            SCOPED_TRACE("line " + std::to_string(line + 1) + ": " + lines[line]);
            const rt::PageItem* item = nullptr;
            // Looks the item up by place rather than by index, so frames among the items do not
            // matter. The casts to int lose nothing, as all measures in the table are whole
            // millimetres.
            for (const rt::PageItem* text : report_testing::texts(pages.front()))
                if (text->at.x == rt::Length::millimetres(static_cast<int>(left)) &&
                    text->at.y == rt::Length::millimetres(static_cast<int>(labelY) + layout.tops[line]))
                    item = text;
            ASSERT_NE(item, nullptr);
            std::string shown;
            for (const PdfWord* word : lineWords[line])
                shown += (shown.empty() ? "" : " ") + word->text;
            EXPECT_EQ(shown, wordsOf(item->text)) << "the PDF shows what the page holds";
            EXPECT_EQ(item->at, (rt::LengthRect{rt::Length::millimetres(static_cast<int>(left)),
                                                rt::Length::millimetres(static_cast<int>(labelY) + layout.tops[line]),
                                                rt::Length::millimetres(layout.lineWidth), rt::Length::millimetres(4)}));
            // Counts characters, not bytes: the ü of Düsseldorf takes two bytes in UTF-8, and
            // size() of the string itself would make the line seem longer than its picture.
            const long characters = static_cast<long>(rt::toCodePoints(lines[line]).size());
            if (!item->cut) {
                EXPECT_EQ(item->text, lines[line]) << "whole";
                // Holds in both directions: a whole line is smaller if it has more characters than
                // the picture, and stays at 100 if it has not.
                EXPECT_EQ(item->percent < 100, characters > layout.characters) << item->percent;
            } else {
                EXPECT_FALSE(each.wholeEverywhere);
                EXPECT_EQ(item->percent, rt::SMALLEST_LINE_PERCENT) << "set smaller before it is cut";
                const std::string code = ", " + plz;
                // Only the landscape layout puts the code at the end, where a cut would reach it.
                // In the others it stands first, and without a code there is no end to keep, so
                // both cases need only be a beginning of the composed line.
                if (line == 3 && layout.landscape && !plz.empty()) {
                    // Keeps the subtraction of the two unsigned sizes from wrapping round, and
                    // demands that at least one character of the city is left before the code.
                    ASSERT_GT(item->text.size(), code.size());
                    EXPECT_EQ(item->text.substr(item->text.size() - code.size()), code) << item->text;
                    EXPECT_TRUE(startsWith(each.record.ORT.clip(), item->text.substr(0, item->text.size() - code.size())))
                        << item->text;
                } else {
                    EXPECT_TRUE(startsWith(lines[line], item->text)) << item->text;
                }
            }
            EXPECT_GE(item->percent, rt::SMALLEST_LINE_PERCENT);
            // front() and back() need at least one word. If words are missing from the PDF, the
            // comparison above has already reported it.
            if (lineWords[line].empty())
                continue;
            const PdfWord& first = *lineWords[line].front();
            const PdfWord& last = *lineWords[line].back();
            if (item->percent == 100) {
                // Where the layout has always put its lines.
                EXPECT_NEAR(first.yMin, labelY + layout.tops[line], NEAR);
                if (layout.alignment == rt::Alignment::Centre) {
                    // The room of the lines is centred in the label, 4 + 42 / 2 = 25 being half of
                    // 50, so the middle of the label is also the middle of the line.
                    EXPECT_NEAR((first.xMin + last.xMax) / 2, labelX + layout.width / 2.0, NEAR);
                } else if (item->text.front() != ' ') { // a blank postal code leaves the city one blank in
                    EXPECT_NEAR(first.xMin, left, NEAR);
                }
            } else {
                // Smaller inside the same line, on the same baseline.
                EXPECT_GT(first.yMin, labelY + layout.tops[line]);
                EXPECT_LT(first.yMax, labelY + layout.tops[line] + 4);
            }
        }
        // The postal code, whole, once.
        if (!plz.empty()) {
            int codes = 0;
            for (const auto& line : lineWords)
                for (const PdfWord* word : line)
                    codes += word->text == plz;
            EXPECT_EQ(codes, 1) << plz;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, LinesFitted, ::testing::ValuesIn(LAYOUTS),
                         [](const auto& info) { return std::string(info.param.name); });

// The notice's count, from the pages themselves.
QString fittedOn(const std::vector<rt::Page>& pages)
{
    int smaller = 0, cut = 0;
    for (const rt::Page& page : pages)
        for (const rt::PageItem* item : report_testing::texts(page)) {
            cut += item->cut;
            // A cut line is below 100 as well, so it is left out here; otherwise it would be
            // counted in both numbers.
            smaller += !item->cut && item->percent < 100;
        }
    return QStringLiteral("%1 lines set smaller, %2 cut").arg(smaller).arg(cut);
}

// Pixels of an image in a colour, give or take what scaling blends in.
int pixelsOf(const QImage& image, const QColor& colour)
{
    int found = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The differences of the three channels are added up and may reach 6: a pixel off by 2
            // in each still counts, one off by 3 in each does not.
            found += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                         std::abs(pixel.blue() - colour.blue()) <=
                     6;
        }
    return found;
}

// The first page of a PDF as the screen would show it, in colour.
QImage pdfInColour(const std::filesystem::path& pdf)
{
    const std::filesystem::path png = pdf.parent_path() / "page";
    // With -singlefile, pdftoppm adds only ".png" to the name it is given and no page number, so
    // the name to load is known beforehand. If no picture was made, the image returned is null.
    report_testing::commandOutput("pdftoppm -png -r 50 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" +
                                  png.string() + "'");
    return QImage(QString::fromStdString(png.string() + ".png"));
}

using PreviewOfFittedLines = report_testing::PreviewTest;

// The counts expected come from the pages of this same run. The marks are looked for in the
// preview as it is drawn, and then in the PDF printed from it, where there must be none.
TEST_F(PreviewOfFittedLines, MarksTheLinesSetSmallerAndCutAndSaysHowManyButPrintsNoMark)
{
    data_testing::makeAddressFile(records());
    run(reports::LABELSLAND75);
    ASSERT_TRUE(waitUntil([] { return previewWindow() != nullptr; }));
    rt::PreviewWindow* window = previewWindow();
    const QLabel* legend = window->findChild<QLabel*>("PreviewFitted");
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->accessibleName(), fittedOn(pages));
    EXPECT_TRUE(legend->text().startsWith(fittedOn(pages))) << legend->text().toStdString();
    auto* view = window->findChild<QPrintPreviewWidget*>("PreviewPages");
    ASSERT_NE(view, nullptr);
    // The view may not be painted yet when the window appears, so it is grabbed again until both
    // colours cover more than 100 pixels.
    EXPECT_TRUE(waitUntil([view] {
        const QImage shown = view->grab().toImage();
        return pixelsOf(shown, rt::PagePainter::SET_SMALLER_MARK) > 100 && pixelsOf(shown, rt::PagePainter::CUT_MARK) > 100;
    })) << "both kinds of line marked";

    // Printing closes the preview, so window, legend and view are not used after this.
    window->findChild<QPushButton*>("PreviewPrint")->click();
    ASSERT_TRUE(waitUntil([] { return previewWindow() == nullptr; }));
    ASSERT_EQ(pdfFiles().size(), 1u);
    const QImage printed = pdfInColour(pdfFiles().front());
    // A null image has no pixels, so without this check both counts below would be 0 and pass with
    // nothing read.
    ASSERT_FALSE(printed.isNull());
    EXPECT_EQ(pixelsOf(printed, rt::PagePainter::SET_SMALLER_MARK), 0);
    EXPECT_EQ(pixelsOf(printed, rt::PagePainter::CUT_MARK), 0);
}

// The first address keeps within 16 characters on every line, "Bonn, 69117" having 11, so nothing
// is set smaller. The label with the counts must then be missing altogether, not just empty.
TEST_F(PreviewOfFittedLines, ARunWhoseLinesAllFitShowsNoMark)
{
    data_testing::makeAddressFile({records().front()});
    run(reports::LABELSLAND75);
    ASSERT_TRUE(waitUntil([] { return previewWindow() != nullptr; }));
    EXPECT_EQ(previewWindow()->findChild<QLabel*>("PreviewFitted"), nullptr);
    auto* view = previewWindow()->findChild<QPrintPreviewWidget*>("PreviewPages");
    ASSERT_NE(view, nullptr);
    // Painted: the label's text shows.
    ASSERT_TRUE(waitUntil([view] {
        const QImage shown = view->grab().toImage();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixelColor(x, y).lightness() < 100)
                    return true;
        return false;
    }));
    const QImage shown = view->grab().toImage();
    EXPECT_EQ(pixelsOf(shown, rt::PagePainter::SET_SMALLER_MARK), 0);
    EXPECT_EQ(pixelsOf(shown, rt::PagePainter::CUT_MARK), 0);
}

using FrameRunFitted = report_testing::FrameTest;

// The counts stand in the status bar's notice itself, beside the file's
// link, not only in its tip.
TEST_F(FrameRunFitted, TheNoticeSaysHowManyLinesWereSetSmallerAndCut)
{
    data_testing::makeAddressFile(records());
    startFrame();
    choose("?ITEM16");
    // Waits for both the file and the menu bar, which has to be enabled again, before the notice
    // is read.
    ASSERT_TRUE(waitUntil([this] { return pdfFiles().size() == 1 && frame->menuBar()->isEnabled(); }));
    ASSERT_NE(notice(), nullptr);
    // The tip is awaited separately, since the file can be there before the notice speaks of it.
    ASSERT_TRUE(waitUntil([this] { return notice()->toolTip().contains("saved as PDF"); }));
    const QString fitted = fittedOn(pages);
    EXPECT_TRUE(notice()->text().contains("<a href=")) << notice()->text().toStdString();
    // The counts must come last in the notice's text, after the link, whereas in the tip they
    // stand between the layout's title and a colon.
    EXPECT_TRUE(notice()->text().endsWith("; " + fitted)) << notice()->text().toStdString();
    EXPECT_TRUE(notice()->toolTip().startsWith("Labels Landscape 7 x 5 saved as PDF; " + fitted + ": "))
        << notice()->toolTip().toStdString();
}

} // namespace
