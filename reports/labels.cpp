/*
 * Starts six label layouts that share one run. Each entry point hands labelRun its progress
 * window, its report definition and the function that composes ORT; labelRun lends the four lines
 * to straightRun and waits for it to finish.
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
rt::Task<> labelRun(const rt::WindowDefinition& progressWindow, const rt::ReportDefinition& report,
                    void (*compose)(rt::FixedText& ORT))
{
    // Lives in this coroutine's frame. The line list and the lambda both point to it, so the
    // co_await must stay: returning straightRun's task instead would leave them dangling.
    rt::Text<40> ORT;
    std::vector<const rt::FixedText*> lines = {&ADR->NAME, &ADR->ZUSATZ, &ADR->STRASSE, &ORT};
    co_await straightRun(progressWindow, report, std::move(lines), [compose, &ORT] { compose(ORT); });
}
} // namespace

rt::Task<> LABELS39()
{
    return labelRun(defs::LABELS39_PROGRESSWINDOW, defs::LABELS39_REPORT, postalCodeFirst);
}

rt::Task<> LABEL412()
{
    return labelRun(defs::LABEL412_PROGRESSWINDOW, defs::LABEL412_REPORT, postalCodeFirst);
}

rt::Task<> LABELSLAND75()
{
    return labelRun(defs::LABELSLAND75_PROGRESSWINDOW, defs::LABELSLAND75_REPORT, cityFirst);
}

rt::Task<> LABEL37B()
{
    return labelRun(defs::LABEL37B_PROGRESSWINDOW, defs::LABEL37B_REPORT, postalCodeFirst);
}

rt::Task<> LABEL38S()
{
    return labelRun(defs::LABEL38S_PROGRESSWINDOW, defs::LABEL38S_REPORT, postalCodeFirstClosedUp);
}

rt::Task<> LABEL410C()
{
    return labelRun(defs::LABEL410C_PROGRESSWINDOW, defs::LABEL410C_REPORT, postalCodeFirst);
}

} // namespace reports
