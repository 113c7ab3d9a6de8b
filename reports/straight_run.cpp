/*
 * Prints address labels by reading the address file in name order, composing the lines from the
 * shared record buffer and printing one band for each record. The run borrows the file and takes
 * the chosen addresses first, and gives both back on its single way out, whether it ended, was
 * cancelled or met a read error. A second entry prints one given address by lending it the same
 * buffer.
 */
#include "reports/straight_run.h"

#include "choice/current_choice.h"
#include "data/adr.h"
#include "data/adr_file.h"
#include "data/standard_message.h"
#include "definitions/label_reports.h"
#include "definitions/progress_windows.h"
#include "reports/progress.h"
#include "runtime/files/keyed_file.h"
#include "runtime/windows/message_box.h"
#include "runtime/report/report.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_pending.h"

namespace reports {

using namespace defs::LABELS_PROGRESSWINDOW_EQUATES;
using defs::LABELS_REPORT_BANDS::DETAIL;
using data::ADR;

namespace {
// Cancel, or the window's close box, stops the run after the label in
// hand; nothing of it is printed.
bool cancelAsked(rt::Window& window)
{
    return rt::eventWaiting(window, rt::Event::Accepted, PROGRESS_CANCEL) ||
           rt::eventWaiting(window, rt::Event::CloseWindow);
}
} // namespace

std::string failedRead()
{
    // RECORD_NOT_AVAILABLE is the ordinary end of the file, so it counts as no failure. The error
    // code is that of the last file operation, so ask before doing another.
    if (rt::errorCode() == rt::error::NONE || rt::errorCode() == rt::error::RECORD_NOT_AVAILABLE)
        return {};
    return "the address file cannot be read: " + data::errorDescription();
}

// The definitions are references and the lines are pointers, used until the last label, so what
// they refer to must outlive the awaited run.
rt::Task<> straightRun(const rt::WindowDefinition& progressWindow, const rt::ReportDefinition& reportDefinition,
                       std::vector<const rt::FixedText*> lines, std::function<void()> compose,
                       std::string title, RunPaper paper)
{
    rt::Window window(progressWindow);
    rt::Report report(reportDefinition, std::move(lines));
    Progress progress(window, PROGRESS_THERMOMETER, PROGRESS_PCTTEXT, "% erledigt");
    rt::setCursor(rt::Cursor::Busy);
    co_await data::borrowAdrFile();
    // The chosen addresses only: the thermometer counts them.
    const long chosen = choice::takeForThisThread();
    progress.begin(static_cast<std::int32_t>(chosen));
    if (const std::string remark = choice::chosenAddresses(chosen); !remark.empty())
        report.addToNotice(remark);

    window.open();
    progress.showStart("0.0% completed");
    window.set(0, rt::Property::Text, title);
    window.set(PROGRESS_USERSTRING, rt::Property::Text, std::string());
    rt::setToStart(ADR.KEY_NAME);
    if (paper == RunPaper::Envelopes)
        report.feedAsEnvelope();
    else
        report.useLabelSheet();
    report.open();

    bool cancelled = false;
    std::string readFailure;
    for (;;) {
        rt::readNext(ADR);
        if (rt::errorCode() != rt::error::NONE) {
            // An empty choice ends here on the first read, with no failure text and no label
            // printed. The text is taken before the cleanup below can touch the file again.
            readFailure = failedRead();
            break;
        }
        progress.recordRead();
        compose();
        co_await report.print(DETAIL);
        if (cancelAsked(window)) {
            cancelled = true;
            break;
        }
    }

    ADR->clear();
    choice::releaseForThisThread();
    // Just one of the three endings is taken, and a cancelled run is never closed as a complete
    // one.
    if (cancelled)
        report.cancel();
    else if (!readFailure.empty())
        report.fail(readFailure);
    else
        report.close();
    co_await data::giveBackAdrFile();
    rt::setCursor(rt::Cursor::Normal);
    // The report is released first, then the window disappears.
}

rt::Task<> printOneAddress(rt::Report& report, const data::AdrRecord& address, std::function<void()> compose,
                           int band)
{
    // compose reads the record buffer and knows nothing of the address parameter, so the buffer is
    // lent out and restored from this copy. Only the buffer changes; no record is read from the
    // file.
    const data::AdrRecord before = *data::ADR;
    report.open();
    *data::ADR = address;
    compose();
    co_await report.print(band);
    *data::ADR = before;
    report.close();
}

} // namespace reports
