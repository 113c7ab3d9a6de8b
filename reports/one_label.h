#pragma once
// One address on one label, now rather than in a run: on the sheet the
// last label run printed on (one of the six layouts, a sheet of the
// catalogue or of the user's own), at that sheet's next free position
// (Print Setup's start label). Once the label is printed, by a printer or
// into a PDF file saved whole, the start moves on to the position after
// it, so that a sheet is used up label by label. A roll of a label
// printer (one label a page) prints just that label, on a page of its size.

#include "data/adr.h"
#include "reports/sheet_report.h"
#include "runtime/catalogue/sheet.h"
#include "runtime/report/report_definition.h"
#include "runtime/text/fixed_text.h"
#include "runtime/threads/task.h"

#include <optional>
#include <string>

namespace reports {

// What one label prints on: the report of its sheet and how the fourth
// line is composed there.
struct LabelTarget {
    rt::ReportDefinition report;
    void (*compose)(rt::FixedText& ORT) = nullptr;
};

// One of the six layouts, by its report.
LabelTarget layoutTarget(const rt::ReportDefinition& layout);
LabelTarget sheetTarget(const rt::Sheet& sheet, const SheetChoices& choices);
// The sheet the last label run printed on; nothing before the first run,
// or when its sheet is no longer in the catalogue.
std::optional<LabelTarget> lastUsedSheet();

// Prints the address on one label of the target, on the caller's thread;
// the record buffer is left as it was.
rt::Task<> printOneLabel(data::AdrRecord address, LabelTarget target);

// Print Label of the form and the browse: on the sheet last used. Before
// any label run the user is told so and chooses the sheet first; Cancel
// prints nothing.
rt::Task<> printLabelNow(data::AdrRecord address);

} // namespace reports
