#include "reports/sheet_report.h"

#include "runtime/report/text_fit.h"

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

// The report counts in the length type's own units, so that the labels
// lie exactly where the sheet has them.
int exact(rt::Length length)
{
    return static_cast<int>(length.raw());
}

constexpr const char* REPORT_FONT = "Times New Roman";

// A line of the report font is 1.2 times its size.
int lineHeight(int points)
{
    return static_cast<int>(rt::Length::points(points * 6).raw() / 5);
}

} // namespace

bool turnable(const rt::Sheet& sheet)
{
    return sheet.width > rt::Length() && sheet.height >= sheet.width * TALL_LABEL_RATIO;
}

bool linesTurned(const rt::Sheet& sheet, const SheetChoices& choices)
{
    return choices.turned && turnable(sheet);
}

int proposedFontSize(const rt::Sheet& sheet, bool turned)
{
    const rt::LengthRect area = sheet.textArea();
    // Across the lines and along them, in points.
    const double high = (turned ? area.width : area.height).inMillimetres() / 25.4 * 72;
    const double wide = (turned ? area.height : area.width).inMillimetres() / 25.4 * 72;
    // Four lines in the height; on a narrow label, a few letters of about
    // half the size wide across it.
    const int fits = static_cast<int>(std::floor(std::min(high / 4 / 1.2, wide / 4 / 0.5)));
    return std::clamp(fits, SMALLEST_FONT, LARGEST_FONT);
}

int fontSizeOf(const rt::Sheet& sheet, const SheetChoices& choices)
{
    return choices.fontSize > 0 ? choices.fontSize : proposedFontSize(sheet, linesTurned(sheet, choices));
}

namespace {
// The text area's extent across the lines and along them.
rt::Length across(const rt::Sheet& sheet, bool turned)
{
    const rt::LengthRect area = sheet.textArea();
    return turned ? area.width : area.height;
}
rt::Length along(const rt::Sheet& sheet, bool turned)
{
    const rt::LengthRect area = sheet.textArea();
    return turned ? area.height : area.width;
}
} // namespace

int lineCount(const rt::Sheet& sheet, const SheetChoices& choices)
{
    // Lines across a label keep to four, spaced closer where they must, as
    // they always printed; turned ones have the room to be joined instead.
    if (!linesTurned(sheet, choices))
        return 4;
    const int room = exact(across(sheet, true));
    const int line = lineHeight(fontSizeOf(sheet, choices));
    return room >= 4 * line ? 4 : room >= 2 * line ? 2 : 1;
}

int charactersALine(const rt::Sheet& sheet, const SheetChoices& choices)
{
    rt::TextFit fit(rt::FontSpec{REPORT_FONT, fontSizeOf(sheet, choices), 0, std::nullopt});
    return fit.charactersAtSmallest(along(sheet, linesTurned(sheet, choices)));
}

bool noLineFits(const rt::Sheet& sheet, const SheetChoices& choices)
{
    return charactersALine(sheet, choices) < FEWEST_CHARACTERS_A_LINE;
}

std::string noLineFitsWarning(const rt::Sheet& sheet, const SheetChoices& choices, const std::string& howToTurn)
{
    if (!noLineFits(sheet, choices))
        return {};
    std::string warning = "No line fits the labels of " + sheet.name() + " even set smaller: each is cut to about " +
                          std::to_string(charactersALine(sheet, choices)) + " letters.";
    if (turnable(sheet) && !linesTurned(sheet, choices))
        warning += " " + howToTurn;
    return warning;
}

bool frameable(const rt::Sheet& sheet)
{
    return sheet.shape == rt::LabelShape::Rectangle;
}

bool linesCentred(const rt::Sheet& sheet, const SheetChoices& choices)
{
    return choices.centred || sheet.shape != rt::LabelShape::Rectangle;
}

rt::ReportDefinition sheetReport(const rt::Sheet& sheet, const SheetChoices& choices)
{
    rt::ReportDefinition report;
    report.label = "LABELSONSHEET$REPORT";
    report.title = sheet.name();
    report.units = rt::ReportUnits::Exact;
    report.orientation = rt::Orientation::Portrait;
    report.paper = {0, 0, exact(sheet.paperWidth), exact(sheet.paperHeight)};
    report.body = report.paper;
    const int size = fontSizeOf(sheet, choices);
    report.font = rt::FontSpec{REPORT_FONT, size, 0, std::nullopt};

    rt::BandDefinition detail;
    detail.kind = rt::BandKind::Detail;
    detail.at = {rt::DEFAULT, rt::DEFAULT, exact(sheet.width), exact(sheet.height)};
    for (const rt::LengthRect& label : sheet.labels())
        detail.places.push_back({exact(label.x), exact(label.y), detail.at.width, detail.at.height});
    if (choices.framed && frameable(sheet)) {
        rt::ReportControl box;
        box.equate = "?BOX1";
        box.kind = rt::ControlKind::Box;
        box.at = {0, 0, detail.at.width, detail.at.height};
        box.frameLine = rt::Color{0, 0, 0};
        detail.controls.push_back(box);
    }
    const rt::LengthRect area = sheet.textArea();
    const bool turned = linesTurned(sheet, choices);
    const int count = lineCount(sheet, choices);
    const int room = exact(turned ? area.width : area.height);
    // Labels too small for a line at the smallest size keep it inside them
    // all the same, closer than the font would space it.
    const int line = std::min(lineHeight(size), room / count);
    int top = std::max(room - count * line, 0) / 2;
    const char* const fourLines[] = {"?ADR:NAME", "?ADR:ZUSATZ", "?ADR:STRASSE", "?ORT"};
    const char* const joinedLines[] = {"?LINE1", "?LINE2"};
    for (int index = 0; index < count; ++index) {
        rt::ReportControl text;
        text.equate = count == 4 ? fourLines[index] : joinedLines[index];
        text.kind = rt::ControlKind::DisplayString;
        if (turned)
            text.at = {exact(area.x) + top, exact(area.y), line, exact(area.height)};
        else
            text.at = {exact(area.x), exact(area.y) + top, exact(area.width), line};
        text.turned = turned;
        text.picture = 40 * 4 / count;
        text.alignment = linesCentred(sheet, choices) ? rt::Alignment::Centre : rt::Alignment::Left;
        detail.controls.push_back(text);
        top += line;
    }
    report.bands = {detail};
    return report;
}

} // namespace reports
