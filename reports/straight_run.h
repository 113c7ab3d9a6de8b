#pragma once
// The straight run of the label reports: every record of the address file
// in name order, one band each, with the progress window showing how far
// it has got. The caller regains control when the labels are printed.

#include "runtime/windows/definitions.h"
#include "runtime/text/fixed_text.h"
#include "runtime/report/report_definition.h"
#include "runtime/threads/task.h"

#include <functional>
#include <vector>

namespace reports {

// The definitions live until the run returns. The lines are bound to the
// report's text controls in order; compose fills them from the record
// buffer before each label. The progress window's title is "Printing",
// or the one given (a run on a sheet of the catalogue names the product).
rt::Task<> straightRun(const rt::WindowDefinition& progressWindow, const rt::ReportDefinition& report,
                       std::vector<const rt::FixedText*> lines, std::function<void()> compose,
                       std::string title = "Printing");

} // namespace reports
