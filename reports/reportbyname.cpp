// REPORTBYNAME: the list run. The first address is read when the progress
// window opens; every timer event prints the address in hand and reads the
// next, up to a batch; the event that reads past the last address ends the
// run. Cancel ends it between two batches.

#include "reports/reportbyname.h"
#include "reports/straight_run.h"

#include "choice/current_choice.h"
#include "data/adr.h"
#include "data/adr_file.h"
#include "data/globals.h"
#include "definitions/progress_windows.h"
#include "definitions/reportbyname_report.h"
#include "reports/progress.h"
#include "runtime/files/keyed_file.h"
#include "runtime/report/report.h"
#include "runtime/windows/window.h"

#include <string>

namespace reports {

using namespace data;
using namespace defs::REPORTBYNAME_PROGRESSWINDOW_EQUATES;
using defs::REPORTBYNAME_REPORT_BANDS::DETAIL;

namespace {

constexpr int BATCH_SIZE = 25;

struct ListRun {
    rt::Window& window;
    rt::Report& report;
    Progress& progress;
    std::int32_t ownResponse = RESPONSE_CANCELLED;
    bool ending = false; // the close-window event is posted: nothing more is printed
    std::string readFailure; // the last read failed, not at the end of the file

    void end(std::int32_t response)
    {
        ownResponse = response;
        window.post(rt::Event::CloseWindow);
        ending = true;
    }
};

// Reads the next address; whether there was one.
bool readStep(ListRun& run)
{
    run.ownResponse = RESPONSE_CANCELLED;
    rt::readNext(ADR);
    if (rt::errorCode() != rt::error::NONE) {
        run.readFailure = failedRead(); // empty at the end of the file
        return false;
    }
    run.progress.recordRead();
    run.ownResponse = RESPONSE_COMPLETED;
    return true;
}

void startReading(ListRun& run)
{
    rt::setToStart(ADR.KEY_NAME);
    if (!readStep(run)) {
        run.end(RESPONSE_CANCELLED); // an empty file: no report at all
        return;
    }
    run.report.open();
}

rt::Task<> printBatch(ListRun& run)
{
    for (int printed = 0; printed < BATCH_SIZE; ++printed) {
        co_await run.report.print(DETAIL);
        if (!readStep(run)) {
            run.end(RESPONSE_COMPLETED);
            co_return;
        }
        run.ownResponse = RESPONSE_CANCELLED; // addresses remain
    }
}

} // namespace

rt::Task<> REPORTBYNAME()
{
    rt::Report report(defs::REPORTBYNAME_REPORT, {&ADR->NAME, &ADR->STRASSE, &ADR->PLZ, &ADR->ORT});
    rt::Window window(defs::REPORTBYNAME_PROGRESSWINDOW);
    Progress progress(window, PROGRESS_THERMOMETER, PROGRESS_PCTTEXT, "% Erledigt");
    bool windowOpened = false;
    takeRequest(); // always a plain run
    ListRun run{window, report, progress, RESPONSE_CANCELLED, false, {}};

    co_await borrowAdrFile();
    // The chosen addresses only: the thermometer counts them.
    const long chosen = choice::takeForThisThread();
    progress.begin(static_cast<std::int32_t>(chosen));
    if (const std::string remark = choice::chosenAddresses(chosen); !remark.empty())
        report.addToNotice(remark);
    window.open();
    windowOpened = true;
    window.set(PROGRESS_THERMOMETER, rt::Property::Width, 0);
    window.set(PROGRESS_PCTTEXT, rt::Property::Text, std::string("0.0% Erledigt"));
    window.set(0, rt::Property::Text, std::string("Drucke Liste"));
    window.set(PROGRESS_USERSTRING, rt::Property::Text, std::string());

    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::OpenWindow:
            startReading(run);
            break;
        case rt::Event::Timer:
            // A timer event that was due when the run ended prints nothing.
            if (!run.ending && report.isOpen())
                co_await printBatch(run);
            break;
        default:
            break;
        }
        if (window.event() == rt::Event::Accepted && window.field() == PROGRESS_CANCEL && !run.ending)
            run.end(RESPONSE_CANCELLED);
    }

    choice::releaseForThisThread();
    if (!run.readFailure.empty()) {
        run.ownResponse = RESPONSE_CANCELLED;
        report.fail(run.readFailure);
    } else {
        report.close(); // a report never opened prints nothing
    }
    co_await giveBackAdrFile();
    if (windowOpened)
        window.close();
    GLOBALRESPONSE = published(run.ownResponse);
}

} // namespace reports
