#pragma once
// The six label reports: every address onto sheets of labels, in name
// order, each in its own layout. They run on their caller's thread and
// return when the labels are printed.

#include "runtime/report/report_definition.h"
#include "runtime/text/fixed_text.h"
#include "runtime/threads/task.h"

#include <vector>

namespace reports {

rt::Task<> LABELS39();     // 3 × 9
rt::Task<> LABEL412();     // 4 × 12
rt::Task<> LABELSLAND75(); // landscape 7 × 5, the city before the postal code
rt::Task<> LABEL37B();     // 3 × 7, a frame around each label
rt::Task<> LABEL38S();     // 3 × 8, blank lines closed up
rt::Task<> LABEL410C();    // 4 × 10, centred, a frame around each label

// Each layout's report and how it fills its fourth line (ORT) from the
// record buffer, in the Report menu's order.
struct LabelLayout {
    const rt::ReportDefinition* report;
    void (*compose)(rt::FixedText& ORT);
};
const std::vector<LabelLayout>& labelLayouts();

} // namespace reports
