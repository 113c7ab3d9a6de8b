#pragma once
// Labels on a sheet of the label-product catalogue or of the user's own:
// the straight run of the six layouts, with the lines composed as the
// 3 × 9 layout composes them (closed up as in the 3 × 8 layout when
// chosen), on a report made from the sheet.

#include "reports/sheet_report.h"
#include "runtime/catalogue/sheet.h"
#include "runtime/threads/task.h"

namespace reports {

// Runs on its caller's thread and returns when the labels are printed.
rt::Task<> printOnSheet(rt::Sheet sheet, SheetChoices choices);

} // namespace reports

namespace reports {

// The sheet and choices that printOnChosenSheet prints with, for callers
// that start procedures by name and cannot pass them (the batch program).
void chooseSheet(rt::Sheet sheet, SheetChoices choices);
rt::Task<> printOnChosenSheet();
// What the labels of that sheet cannot hold (no line fits them), or empty;
// the fonts it measures need the run's application object.
std::string chosenSheetWarning(const std::string& howToTurn);
const rt::Sheet& chosenSheet();
SheetChoices chosenChoices();

} // namespace reports
