/*
 * Turns the sheet form's text into a checked rt::Sheet and back, and keeps such sheets as XML
 * files. ownSheetOf reads each field through a Reader that remembers the first refusal, then
 * checks the geometry in whole tenths of a millimetre, so that comparisons are exact. saveOwnSheet
 * writes the text made by templateText, and both saving and deleting end by rereading the
 * catalogue. Sheets should pass ownSheetOf before they are saved, because the writing functions
 * check neither names nor measures.
 */
#include "reports/own_sheet.h"

#include "definitions/labelsonsheet_sheetform.h"
#include "runtime/output/whole_file.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace reports {

using namespace defs::LABELSONSHEET_SHEETFORM_EQUATES;
using rt::Length;

namespace {

// Tenths of a millimetre of "63.5" or "63,5"; nothing for anything else.
std::optional<long> tenths(const std::string& text)
{
    // "63,5" gives whole 63 and tenth 5, hence 635; "63." gives 630. ".5" fails for want of a
    // leading digit, and "63.55" because its last 5 is left over at the end.
    long whole = 0, tenth = 0;
    size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    // Six digits at most are taken, which keeps the result below 10,000,000; a seventh stays
    // unread and makes the final check fail.
    const size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 6)
        whole = whole * 10 + (text[at++] - '0');
    if (at == start)
        return std::nullopt;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        if (at < text.size() && text[at] >= '0' && text[at] <= '9')
            tenth = text[at++] - '0';
    }
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at != text.size())
        return std::nullopt;
    return whole * 10 + tenth;
}

std::string millimetres(long tenthsOf)
{
    // The division is done on the Length, not on the whole number, so 635 becomes 63.5 mm and not
    // 63.
    return rt::millimetreText(Length::millimetres(tenthsOf) / 10);
}

// Reads the fields in turn and keeps the first refusal. After that, measure and count return 0
// without looking at their text, so their results mean something only while refusal is empty.
struct Reader {
    std::optional<Refusal> refusal;

    // A measure in millimetres; zero allowed where it may be zero.
    long measure(const std::string& text, int field, const char* name, bool zeroAllowed)
    {
        if (refusal)
            return 0;
        const std::optional<long> value = tenths(text);
        if (!value)
            refusal = Refusal{field, std::string(name) + ": \"" + text +
                                         "\" is not a length in millimetres with at most one decimal."};
        else if (*value == 0 && !zeroAllowed)
            refusal = Refusal{field, std::string(name) + " must be more than 0 mm."};
        return value.value_or(0);
    }

    // Borrows tenths, so 12 arrives as 120 and the limit of 99 is 990. "3.0" would pass the
    // remainder test as 30, which is why a point or comma is looked for separately.
    int count(const std::string& text, int field, const char* name)
    {
        if (refusal)
            return 0;
        const std::optional<long> value = tenths(text);
        if (!value || *value % 10 != 0 || text.find_first_of(".,") != std::string::npos)
            refusal = Refusal{field, std::string(name) + ": \"" + text + "\" is not a whole number."};
        else if (*value == 0)
            refusal = Refusal{field, std::string(name) + " must be at least 1."};
        else if (*value > 990)
            refusal = Refusal{field, std::string(name) + " must be at most 99."};
        return static_cast<int>(value.value_or(0) / 10);
    }

    // Does nothing once a refusal is held, so the user is told of the earliest problem and not the
    // latest.
    void refuse(int field, std::string message)
    {
        if (!refusal)
            refusal = Refusal{field, std::move(message)};
    }
};

// Makes text fit for an XML attribute in double quotes; an apostrophe may stand as it is there.
// Without this, a name such as "Jam & Co" would make the file malformed.
std::string escaped(const std::string& text)
{
    std::string made;
    for (const char c : text) {
        switch (c) {
        case '&': made += "&amp;"; break;
        case '<': made += "&lt;"; break;
        case '>': made += "&gt;"; break;
        case '"': made += "&quot;"; break;
        default: made += c;
        }
    }
    return made;
}

// One decimal is enough for what the form accepts, as its measures are whole tenths; finer paper
// sizes are rounded here.
std::string mm(Length length)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1fmm", length.inMillimetres());
    return text;
}

} // namespace

std::variant<rt::Sheet, Refusal> ownSheetOf(const OwnSheetFields& fields, const std::vector<rt::PaperSize>& papers)
{
    Reader read;
    rt::Sheet sheet;
    sheet.brand = OWN_BRAND;
    sheet.own = true;
    // Blanks at either end are dropped before the checks, so a name of blanks alone counts as
    // empty.
    std::string name = fields.name;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    while (!name.empty() && name.front() == ' ')
        name.erase(0, 1);
    if (name.empty())
        read.refuse(NAME, "Name: the sheet needs a name.");
    else if (name.find_first_of("/\\:*?\"<>|") != std::string::npos || name.front() == '.')
        read.refuse(NAME, "Name: \"" + name + "\" cannot name a file; leave out / \\ : * ? \" < > | and a leading dot.");
    sheet.part = name;
    sheet.description = "Sheet of your own";

    long paperWidth = 0, paperHeight = 0;
    const rt::PaperSize* paper = nullptr;
    for (const rt::PaperSize& known : papers)
        if (known.name == fields.paper)
            paper = &known;
    // A known paper supplies its own measures, and the typed width and height are not even read.
    // Any other paper name takes them from the form.
    if (paper) {
        sheet.paper = paper->name;
        sheet.paperId = paper->id;
        // Rounded, not cut: 215.9 mm times 10 may come out just under 2159 in floating point, and
        // cutting would lose a tenth. The sheet itself keeps the paper's unrounded size.
        paperWidth = std::lround(paper->width.inMillimetres() * 10);
        paperHeight = std::lround(paper->height.inMillimetres() * 10);
        sheet.paperWidth = paper->width;
        sheet.paperHeight = paper->height;
    } else {
        sheet.paper = sheet.paperId = "Other";
        paperWidth = read.measure(fields.paperWidth, PAPERWIDTH, "Paper width", false);
        paperHeight = read.measure(fields.paperHeight, PAPERHEIGHT, "Paper height", false);
        sheet.paperWidth = Length::millimetres(paperWidth) / 10;
        sheet.paperHeight = Length::millimetres(paperHeight) / 10;
    }
    const long width = read.measure(fields.labelWidth, LABELWIDTH, "Label width", false);
    const long height = read.measure(fields.labelHeight, LABELHEIGHT, "Label height", false);
    // An empty corner field means square corners, whereas an empty field elsewhere is refused as
    // no length.
    const long corner = read.measure(fields.corner.empty() ? "0" : fields.corner, CORNER, "Corner radius", true);
    const int columns = read.count(fields.columns, COLUMNS, "Columns");
    const int rows = read.count(fields.rows, ROWS, "Rows");
    const long left = read.measure(fields.left, LEFT, "First label's left", true);
    const long top = read.measure(fields.top, TOP, "First label's top", true);
    // One column or row needs no pitch: it is the label's own size.
    const long across = columns > 1 || !fields.horizontalPitch.empty()
                            ? read.measure(fields.horizontalPitch, HPITCH, "Horizontal pitch", false)
                            : width;
    const long down = rows > 1 || !fields.verticalPitch.empty()
                          ? read.measure(fields.verticalPitch, VPITCH, "Vertical pitch", false)
                          : height;
    // Runs only when every field was read, since a refused one leaves zeros behind. Three columns
    // of 63.5 mm, 66.0 apart and starting at 7.2, reach 72 + 2 * 660 + 635 = 2027, or 202.7 mm,
    // and fit on 210 mm. The largest values the Reader lets through stay below 1,000,000,000 here,
    // within a 32-bit long. With a known paper the refusal points to the label's size, because the
    // paper's own fields were not used.
    if (!read.refusal) {
        // Opposite corners may meet but not cross: a label 38.1 mm high takes a radius up to 19.0,
        // as 2 * 191 is more than 381.
        if (2 * corner > std::min(width, height))
            read.refuse(CORNER, "Corner radius: " + millimetres(corner) + " mm is more than half the label's " +
                                    (width < height ? "width" : "height") + ".");
        else if (columns > 1 && across < width)
            read.refuse(HPITCH, "Horizontal pitch: " + millimetres(across) + " mm is less than the label width of " +
                                    millimetres(width) + " mm, so the labels would overlap.");
        else if (rows > 1 && down < height)
            read.refuse(VPITCH, "Vertical pitch: " + millimetres(down) + " mm is less than the label height of " +
                                    millimetres(height) + " mm, so the labels would overlap.");
        else if (left + (columns - 1) * across + width > paperWidth)
            read.refuse(paper ? LABELWIDTH : PAPERWIDTH,
                        "The labels reach " + millimetres(left + (columns - 1) * across + width) +
                            " mm across, off the paper's width of " + millimetres(paperWidth) +
                            " mm: First label's left, Columns, Horizontal pitch or Label width must be smaller.");
        else if (top + (rows - 1) * down + height > paperHeight)
            read.refuse(paper ? LABELHEIGHT : PAPERHEIGHT,
                        "The labels reach " + millimetres(top + (rows - 1) * down + height) +
                            " mm down, off the paper's height of " + millimetres(paperHeight) +
                            " mm: First label's top, Rows, Vertical pitch or Label height must be smaller.");
    }
    if (read.refusal)
        return *read.refusal;
    auto length = [](long tenthsOf) { return Length::millimetres(tenthsOf) / 10; };
    sheet.width = length(width);
    sheet.height = length(height);
    sheet.corner = length(corner);
    // The form has no field for the margin, so it is fixed at 1 mm.
    sheet.margin = Length::millimetres(1);
    // One grid describes the whole sheet. A single column or row still gets a pitch, equal to the
    // label's size when none was typed.
    sheet.grids = {{columns, rows, length(left), length(top), length(across), length(down)}};
    return sheet;
}

// The way back from ownSheetOf, for showing a stored sheet in the form. Only the first grid is
// carried over, so a sheet with several would lose the rest.
OwnSheetFields fieldsOf(const rt::Sheet& sheet)
{
    OwnSheetFields fields;
    // A sheet without grids gets a default one, as front() on an empty list is undefined.
    const rt::SheetGrid grid = sheet.grids.empty() ? rt::SheetGrid{} : sheet.grids.front();
    fields.name = sheet.part;
    fields.paper = sheet.paperId == "Other" ? defs::OTHER_PAPER : sheet.paper;
    fields.paperWidth = rt::millimetreText(sheet.paperWidth);
    fields.paperHeight = rt::millimetreText(sheet.paperHeight);
    fields.labelWidth = rt::millimetreText(sheet.width);
    fields.labelHeight = rt::millimetreText(sheet.height);
    fields.corner = rt::millimetreText(sheet.corner);
    fields.columns = std::to_string(grid.across);
    fields.rows = std::to_string(grid.down);
    fields.left = rt::millimetreText(grid.x0);
    fields.top = rt::millimetreText(grid.y0);
    fields.horizontalPitch = rt::millimetreText(grid.dx);
    fields.verticalPitch = rt::millimetreText(grid.dy);
    return fields;
}

std::string templateText(const rt::Sheet& sheet)
{
    // Needs at least one grid, which sheets from ownSheetOf have; further grids are not written.
    const rt::SheetGrid& grid = sheet.grids.front();
    // The paper's measures go with its name, so that the sheet prints
    // where the catalogue's list of papers is not installed.
    const std::string paper = "size=\"" + escaped(sheet.paperId) + "\" width=\"" + mm(sheet.paperWidth) +
                              "\" height=\"" + mm(sheet.paperHeight) + "\"";
    return "<?xml version=\"1.0\"?>\n"
           "<Glabels-templates>\n"
           "  <Template brand=\"" + escaped(sheet.brand) + "\" part=\"" + escaped(sheet.part) + "\" " + paper +
           " _description=\"" + escaped(sheet.description) + "\">\n"
           "    <Meta category=\"label\"/>\n"
           "    <Meta category=\"rectangle-label\"/>\n"
           "    <Label-rectangle id=\"0\" width=\"" + mm(sheet.width) + "\" height=\"" + mm(sheet.height) +
           "\" round=\"" + mm(sheet.corner) + "\" x_waste=\"0mm\" y_waste=\"0mm\">\n"
           "      <Markup-margin size=\"" + mm(sheet.margin) + "\"/>\n"
           "      <Layout nx=\"" + std::to_string(grid.across) + "\" ny=\"" + std::to_string(grid.down) +
           "\" x0=\"" + mm(grid.x0) + "\" y0=\"" + mm(grid.y0) + "\" dx=\"" + mm(grid.dx) + "\" dy=\"" +
           mm(grid.dy) + "\"/>\n"
           "    </Label-rectangle>\n"
           "  </Template>\n"
           "</Glabels-templates>\n";
}

// The name is used as given, so it must already have passed the check in ownSheetOf.
std::string ownSheetFile(const std::string& name)
{
    return (std::filesystem::path(rt::ownSheetsFolder()) / (name + ".xml")).string();
}

std::string saveOwnSheet(const rt::Sheet& sheet, const std::string& replacing)
{
    std::error_code error;
    // A folder that already exists is no error, so this can run on each save.
    std::filesystem::create_directories(rt::ownSheetsFolder(), error);
    if (error)
        return "The folder " + rt::ownSheetsFolder() + " cannot be made: " + error.message() + ".";
    rt::WholeFile file(ownSheetFile(sheet.part));
    // Stops at the first step that fails, and file.error() then tells of that step. The file being
    // replaced has not been touched at this point.
    if (!file.open() || !file.write(templateText(sheet)) || !file.commit())
        return file.error();
    // The old file goes only after the new one is committed, so a failed save does not cost the
    // user the sheet. When the name is unchanged both paths are equal, and removing would delete
    // what was just written.
    if (!replacing.empty() && replacing != file.target())
        std::filesystem::remove(replacing, error);
    // Comes after the removal, so that a renamed sheet is not read under both names.
    rt::rereadCatalogue();
    return {};
}

std::string deleteOwnSheet(const rt::Sheet& sheet)
{
    std::error_code error;
    // A file that is already gone sets no error, so deleting it again counts as success.
    std::filesystem::remove(sheet.file, error);
    // Done whether or not the removal worked, so the catalogue matches what is in the folder.
    rt::rereadCatalogue();
    return error ? "The file " + sheet.file + " cannot be removed: " + error.message() + "." : std::string();
}

} // namespace reports
