/*
 * Prints labels on a sheet given by its measures: a report is made from the sheet and handed to
 * the straight run. A caller passes sheet and choices directly, or stores them with chooseSheet
 * and starts the run later without arguments. Apart from that stored pair, the sheet kept by name
 * is offered to Print Setup as a further layout.
 */
#include "reports/sheet_run.h"

#include "data/adr.h"
#include "definitions/progress_windows.h"
#include "reports/label_lines.h"
#include "reports/straight_run.h"
#include "runtime/catalogue/catalogue.h"
#include "runtime/catalogue/kept_choice.h"
#include "runtime/report/print_settings.h"

namespace reports {

using data::ADR;

rt::Task<> printOnSheet(rt::Sheet sheet, SheetChoices choices)
{
    const rt::ReportDefinition report = sheetReport(sheet, choices);
    // Count and report must come from the same sheet and choices: the lines are bound in order to
    // the report's text controls, four, two or one of them.
    SheetLines lines(lineCount(sheet, choices), choices.closeUp);
    co_await straightRun(defs::LABELSONSHEET_PROGRESSWINDOW, report, lines.variables(), [&lines] { lines.compose(); },
                         "Printing on " + sheet.name());
}

} // namespace reports

namespace reports {

namespace {
struct Chosen {
    rt::Sheet sheet;
    SheetChoices choices;
};
Chosen& chosen()
{
    static Chosen kept;
    return kept;
}
} // namespace

namespace {
// Print Setup's Labels page offers the sheet last chosen after the six
// layouts; one definition stands for it, changed when another is chosen.
const rt::LabelSheet* chosenSheetLayout()
{
    // The offered layout points at this report, so both are static and are rewritten in place when
    // the kept name changes.
    static rt::ReportDefinition report;
    static rt::LabelSheet offered;
    static std::string shown;
    const rt::KeptSheetChoice kept = rt::keptSheetChoice();
    if (kept.sheet.empty())
        return nullptr;
    if (kept.sheet != shown) {
        const rt::Sheet* sheet = rt::catalogue().find(kept.sheet);
        if (!sheet)
            return nullptr;
        report = sheetReport(*sheet, {});
        offered = {&report, "Labels on Another Sheet: " + sheet->name()};
        shown = kept.sheet;
    }
    return &offered;
}
const bool OFFERED = (rt::offerLabelSheet(chosenSheetLayout), true);
} // namespace

void chooseSheet(rt::Sheet sheet, SheetChoices choices)
{
    chosen() = {std::move(sheet), choices};
}

rt::Task<> printOnChosenSheet()
{
    co_await printOnSheet(chosen().sheet, chosen().choices);
}

std::string chosenSheetWarning(const std::string& howToTurn)
{
    return noLineFitsWarning(chosen().sheet, chosen().choices, howToTurn);
}

const rt::Sheet& chosenSheet()
{
    return chosen().sheet;
}

SheetChoices chosenChoices()
{
    return chosen().choices;
}

} // namespace reports
