/*
 * Prints the fixed label layouts, all through labelRun, which ties the report's four lines to the
 * record buffer and ORT and leaves the reading and printing to straightRun. Each public task pairs
 * its own progress window with a layout taken from labelLayouts by its place, so the table's order
 * and the indexes below must change together.
 */
#include "reports/labels.h"

#include "data/adr.h"
#include "definitions/label_reports.h"
#include "definitions/progress_windows.h"
#include "reports/label_lines.h"
#include "reports/straight_run.h"

namespace reports {

using data::ADR;

namespace {
// Lines 1 to 3 show the record buffer's fields, line 4 the composed ORT.
rt::Task<> labelRun(const rt::WindowDefinition& progressWindow, LabelLayout layout)
{
    // A local of the task, which waits for the run; the report reads it and the composing step
    // writes it until the last label. layout is a copy, so the table is not needed meanwhile.
    rt::Text<40> ORT;
    std::vector<const rt::FixedText*> lines = {&ADR->NAME, &ADR->ZUSATZ, &ADR->STRASSE, &ORT};
    co_await straightRun(progressWindow, *layout.report, std::move(lines),
                         [compose = layout.compose, &ORT] { compose(ORT); });
}
} // namespace

const std::vector<LabelLayout>& labelLayouts()
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<LabelLayout> layouts = {
        {&defs::LABELS39_REPORT, postalCodeFirst},     {&defs::LABEL412_REPORT, postalCodeFirst},
        {&defs::LABELSLAND75_REPORT, cityFirst},       {&defs::LABEL37B_REPORT, postalCodeFirst},
        {&defs::LABEL38S_REPORT, postalCodeFirstClosedUp}, {&defs::LABEL410C_REPORT, postalCodeFirst},
    };
    return layouts;
}

rt::Task<> LABELS39()
{
    return labelRun(defs::LABELS39_PROGRESSWINDOW, labelLayouts()[0]);
}

rt::Task<> LABEL412()
{
    return labelRun(defs::LABEL412_PROGRESSWINDOW, labelLayouts()[1]);
}

rt::Task<> LABELSLAND75()
{
    // The one layout here that composes with cityFirst; the others put the postal code first.
    return labelRun(defs::LABELSLAND75_PROGRESSWINDOW, labelLayouts()[2]);
}

rt::Task<> LABEL37B()
{
    return labelRun(defs::LABEL37B_PROGRESSWINDOW, labelLayouts()[3]);
}

rt::Task<> LABEL38S()
{
    // The one layout here whose composing also closes up blank lines, in a single pass, unlike the
    // envelopes.
    return labelRun(defs::LABEL38S_PROGRESSWINDOW, labelLayouts()[4]);
}

rt::Task<> LABEL410C()
{
    return labelRun(defs::LABEL410C_PROGRESSWINDOW, labelLayouts()[5]);
}

} // namespace reports
