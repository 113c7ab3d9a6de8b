#include "definitions/sheet_report.h"

#include <algorithm>
#include <cmath>

namespace defs {

namespace {

// The report counts in the length type's own units, so that the labels
// lie exactly where the sheet has them.
int exact(rt::Length length)
{
    return static_cast<int>(length.raw());
}

// A line of the report font is 1.2 times its size.
int lineHeight(int points)
{
    return static_cast<int>(rt::Length::points(points * 6).raw() / 5);
}

} // namespace

int proposedFontSize(const rt::Sheet& sheet)
{
    const rt::LengthRect area = sheet.textArea();
    const double high = area.height.inMillimetres() / 25.4 * 72; // points
    const double wide = area.width.inMillimetres() / 25.4 * 72;
    // Four lines in the height; on a narrow label, a few letters of about
    // half the size wide across it.
    const int fits = static_cast<int>(std::floor(std::min(high / 4 / 1.2, wide / 4 / 0.5)));
    return std::clamp(fits, SMALLEST_FONT, LARGEST_FONT);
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
    const int size = choices.fontSize > 0 ? choices.fontSize : proposedFontSize(sheet);
    report.font = rt::FontSpec{"Times New Roman", size, 0, std::nullopt};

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
    const int room = exact(area.height);
    // Labels too small for four lines at the smallest size keep the lines
    // inside them all the same, closer than the font would space them.
    const int line = std::min(lineHeight(size), room / 4);
    int top = exact(area.y) + std::max(room - 4 * line, 0) / 2;
    const char* lines[] = {"?ADR:NAME", "?ADR:ZUSATZ", "?ADR:STRASSE", "?ORT"};
    for (const char* equate : lines) {
        rt::ReportControl text;
        text.equate = equate;
        text.kind = rt::ControlKind::DisplayString;
        text.at = {exact(area.x), top, exact(area.width), line};
        text.picture = 40;
        text.alignment = linesCentred(sheet, choices) ? rt::Alignment::Centre : rt::Alignment::Left;
        detail.controls.push_back(text);
        top += line;
    }
    report.bands = {detail};
    return report;
}

} // namespace defs
