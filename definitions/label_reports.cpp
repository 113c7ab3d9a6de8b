/*
 * Builds the six label reports from one table: each row is a LabelLayout, and makeLabels turns it
 * into a report with a detail band of label size and a page form over the body. How many labels
 * fit on a page follows from the sizes alone, since no count of columns or rows is stored. The
 * registration at the end takes the addresses of the reports; it stands after them because globals
 * of one source file are initialised from top to bottom.
 */
#include "definitions/label_reports.h"

#include "runtime/report/print_settings.h"

namespace defs {

namespace {
using rt::Alignment;
using rt::ControlKind;
using rt::Rect;

// The measures of one layout, in millimetres. In the six rows below, lineWidth is labelWidth less
// 8, a margin of 4 on either side, and characters is half of lineWidth rounded down: a label 65
// wide has lines of 57 and 28 characters.
struct LabelLayout {
    const char* label;
    rt::Orientation orientation;
    Rect body;
    int labelWidth;
    int labelHeight;
    bool framed;
    Alignment alignment;
    int characters; // of each line
    int lineWidth;
    int firstLine; // top of line 1
    int pitch;     // from one line's top to the next
    bool cityFirst; // line 4: the city, then its postal code
};

rt::ReportDefinition makeLabels(const LabelLayout& layout, const char* title)
{
    rt::ReportDefinition report;
    report.label = layout.label;
    report.title = title;
    report.units = rt::ReportUnits::Millimetres;
    report.orientation = layout.orientation;
    report.body = layout.body;
    report.font = rt::FontSpec{"Times New Roman", 10, 0, std::nullopt};

    rt::BandDefinition detail;
    detail.kind = rt::BandKind::Detail;
    detail.at = {rt::DEFAULT, rt::DEFAULT, layout.labelWidth, layout.labelHeight};
    // With a frame the box is the band's first control and the name line its second; without one
    // the name line comes first.
    if (layout.framed) {
        rt::ReportControl box;
        box.equate = "?BOX1";
        box.kind = ControlKind::Box;
        box.at = {0, 0, layout.labelWidth, layout.labelHeight};
        box.frameLine = rt::Color{0, 0, 0};
        detail.controls.push_back(box);
    }
    const char* lines[] = {"?ADR:NAME", "?ADR:ZUSATZ", "?ADR:STRASSE", "?ORT"};
    // Each line is 4 high, so a pitch below 4 would make lines overlap. With firstLine 3 and pitch
    // 6 the tops are 3, 9, 15 and 21, and the last line ends at 25 on a label 31 high.
    int top = layout.firstLine;
    for (const char* equate : lines) {
        rt::ReportControl line;
        line.equate = equate;
        line.kind = ControlKind::DisplayString;
        line.at = {4, top, layout.lineWidth, 4};
        line.picture = layout.characters;
        line.alignment = layout.alignment;
        if (layout.cityFirst && line.equate == "?ORT")
            line.keptFrom = CITY_BEFORE_CODE;
        detail.controls.push_back(line);
        top += layout.pitch;
    }

    rt::BandDefinition form;
    form.kind = rt::BandKind::PageForm;
    form.at = layout.body;

    // This order gives the bands the numbers in LABELS_REPORT_BANDS.
    report.bands = {detail, form};
    return report;
}

using rt::Orientation;
// Four labels of 50 fill the width of 200 exactly, so a narrower body would lose a column.
constexpr Rect PORTRAIT_BODY = {0, 0, 200, 285};
} // namespace

// clang-format off
//                                                   orientation              body              label    frame  alignment          chars width first pitch city first
const rt::ReportDefinition LABELS39_REPORT     = makeLabels({"LABELS39$REPORT",     Orientation::Portrait,  {0, 0, 195, 285}, 65, 31, false, Alignment::Left,   28, 57, 3, 6, false}, "Labels 3 x 9");
const rt::ReportDefinition LABEL412_REPORT     = makeLabels({"LABEL412$REPORT",     Orientation::Portrait,  PORTRAIT_BODY,    50, 23, false, Alignment::Left,   21, 42, 2, 4, false}, "Label 4 x 12");
// Seven labels of 40 take 280 of the 285 across, and five take the whole 200 down.
const rt::ReportDefinition LABELSLAND75_REPORT = makeLabels({"LABELSLAND75$REPORT", Orientation::Landscape, {0, 0, 285, 200}, 40, 40, false, Alignment::Left,   16, 32, 4, 8, true},  "Labels Landscape 7 x 5");
const rt::ReportDefinition LABEL37B_REPORT     = makeLabels({"LABEL37B$REPORT",     Orientation::Portrait,  PORTRAIT_BODY,    66, 40, true,  Alignment::Left,   29, 58, 4, 8, false}, "Labels 3 x 7 Boxed");
const rt::ReportDefinition LABEL38S_REPORT     = makeLabels({"LABEL38S$REPORT",     Orientation::Portrait,  PORTRAIT_BODY,    66, 35, false, Alignment::Left,   29, 58, 3, 7, false}, "Labels 3 x 8, suppress");
const rt::ReportDefinition LABEL410C_REPORT    = makeLabels({"LABEL410C$REPORT",    Orientation::Portrait,  PORTRAIT_BODY,    50, 28, true,  Alignment::Centre, 21, 42, 2, 5, false}, "Labels 4 x 10 centered");
// clang-format on

namespace {
// The Labels page of Print Setup offers a start position for each layout,
// named as the Report menu names it.
const bool LABEL_SHEETS = rt::registerLabelSheets({
    {&LABELS39_REPORT, "Labels 3 * 9"},
    {&LABEL412_REPORT, "Label 4 * 12"},
    {&LABELSLAND75_REPORT, "Labels Landscape 7 * 5"},
    {&LABEL37B_REPORT, "Labels 3 * 7 Boxed"},
    {&LABEL38S_REPORT, "Labels 3 * 8, suppress"},
    {&LABEL410C_REPORT, "Labels 4 * 10 centered"},
});
} // namespace

} // namespace defs
