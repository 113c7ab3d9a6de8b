/*
 * Prints address labels on a sheet given at run time, building the report from the sheet and the
 * choices instead of taking a fixed layout. Callers pass both to printOnSheet, or leave them with
 * chooseSheet first and start printOnChosenSheet, which takes no arguments.
 */
#include "reports/labels_on_sheet.h"

#include "data/adr.h"
#include "definitions/progress_windows.h"
#include "reports/label_lines.h"
#include "reports/straight_run.h"

namespace reports {

using data::ADR;

rt::Task<> printOnSheet(rt::Sheet sheet, defs::SheetChoices choices)
{
    const rt::ReportDefinition report = defs::sheetReport(sheet, choices);
    rt::Text<40> ORT;
    std::vector<const rt::FixedText*> lines = {&ADR->NAME, &ADR->ZUSATZ, &ADR->STRASSE, &ORT};
    // Both put the postal code first; they differ only in closing up blank lines.
    void (*compose)(rt::FixedText&) = choices.closeUp ? postalCodeFirstClosedUp : postalCodeFirst;
    co_await straightRun(defs::LABELSONSHEET_PROGRESSWINDOW, report, std::move(lines),
                         [compose, &ORT] { compose(ORT); }, "Printing on " + sheet.name());
}

} // namespace reports

namespace reports {

namespace {
struct Chosen {
    rt::Sheet sheet;
    defs::SheetChoices choices;
};
Chosen& chosen()
{
    // One for the whole program: the last choice stays after printing and is used again until
    // replaced.
    static Chosen kept;
    return kept;
}
} // namespace

void chooseSheet(rt::Sheet sheet, defs::SheetChoices choices)
{
    chosen() = {std::move(sheet), choices};
}

rt::Task<> printOnChosenSheet()
{
    // Sheet and choices are copied into the run, so a new choice affects only the next one.
    co_await printOnSheet(chosen().sheet, chosen().choices);
}

} // namespace reports
