#pragma once
// The straight run of the label reports: every record of the address file
// in name order, one band each, with the progress window showing how far
// it has got. The caller regains control when the labels are printed.

#include "runtime/windows/definitions.h"
#include "runtime/text/fixed_text.h"
#include "runtime/report/report_definition.h"
#include "runtime/threads/task.h"

#include <functional>
#include <string>
#include <vector>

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

} // namespace reports
