#pragma once
// The straight run of the label reports: every record of the address file
// in name order, one band each, with the progress window showing how far
// it has got. The caller regains control when the labels are printed.

#include "data/adr.h"
#include "runtime/windows/definitions.h"
#include "runtime/text/fixed_text.h"
#include "runtime/report/report_definition.h"
#include "runtime/threads/task.h"

#include <functional>
#include <string>
#include <vector>

namespace rt {
class Report;
}

namespace reports {

// Why the run cannot go on after the last read, or nothing when that read
// only found the end of the file: a run that meets a damaged file must not
// print what it has as if it were the whole file.
std::string failedRead();

// What a run prints on: sheets of labels, which it uses up from their kept
// start, or envelopes, which go in as the printer takes them.
enum class RunPaper { LabelSheets, Envelopes };

// The definitions live until the run returns. The lines are bound to the
// report's text controls in order; compose fills them from the record
// buffer before each label. The progress window's title is "Printing",
// or the one given (a run on a sheet of the catalogue names the product).
rt::Task<> straightRun(const rt::WindowDefinition& progressWindow, const rt::ReportDefinition& report,
                       std::vector<const rt::FixedText*> lines, std::function<void()> compose,
                       std::string title = "Printing", RunPaper paper = RunPaper::LabelSheets);

// One address through a report opened for it alone (one label, one
// envelope): the record buffer holds that address while its band prints,
// and what it held before once it has.
rt::Task<> printOneAddress(rt::Report& report, const data::AdrRecord& address, std::function<void()> compose,
                           int band);

} // namespace reports
