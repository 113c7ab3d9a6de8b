#pragma once
// A report instance built from its definition, printed band by band.
//
//   rt::Report report(defs::LABELS39_REPORT, {&ADR->NAME, &ADR->ZUSATZ, &ADR->STRASSE, &ORT});
//   report.open();                      // the print job begins
//   co_await report.print(DETAIL);      // one band with the variables' values now
//   report.close();                     // the job ends and goes to the printer
//
// The job goes to the printer chosen in Print Setup, else the system's
// default printer; with no printer at all to a PDF file of its own, and the
// frame's status bar tells where. A report never opened prints nothing;
// one released while still open is dropped, and so is a cancelled one.
//
// With Preview before printing on in Print Setup, close() shows the pages
// in a preview window and returns; the user prints or discards them there.
// Everything moves by the offset kept for the printer the job goes to.
//
// print() lets the rest of the program run now and then: every few tens of
// milliseconds the procedure thread waits for one turn of the event loop,
// so windows keep painting and answering during a long run.

#include "runtime/text/fixed_text.h"
#include "runtime/report/envelope_feed.h"
#include "runtime/report/page.h"
#include "runtime/report/print_settings.h"
#include "runtime/report/text_fit.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class ReportImpl;

class Report {
public:
    // The text controls of the definition take the variables, in control order.
    Report(const ReportDefinition& definition, std::vector<const FixedText*> variables);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // A report on sheets of labels: it starts at the position chosen for
    // its layout, and offers the next free one once a printer has taken
    // its pages (a PDF file uses no sheet).
    void useLabelSheet();
    // A few labels now rather than a run (one address): as useLabelSheet,
    // and once they are printed, by a printer or into a PDF file saved
    // whole, the layout's start moves on to the next free position, so
    // that a sheet is used up label by label.
    void useLabelByLabel();
    // A report of envelopes, one a page, its paper an envelope with its
    // long side across: each page goes to the printer as the printer's
    // envelope feeding wants it (Print Setup), its offset along that paper.
    void feedAsEnvelope();
    // Said at the end of the notice of where the job went, as which
    // addresses the run printed.
    void addToNotice(const std::string& remark);
    void open();
    void close();
    void cancel(); // ends the job without printing anything of it
    // Ends the job without printing anything of it, because the run could
    // not go on: the user is told why, and nothing is offered as complete.
    void fail(const std::string& why);
    bool isOpen() const;

    class PrintAwaiter {
    public:
        explicit PrintAwaiter(bool breathe) : breathe_(breathe) {}
        bool await_ready() const { return !breathe_; }
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() const {}

    private:
        bool breathe_;
    };
    [[nodiscard]] PrintAwaiter print(int band);

    int pagesPrinted() const; // pages finished so far
    // Lines printed so far set smaller or cut to fit their picture and
    // width; the notice of where the job went says how many.
    FittedLines fitted() const;

private:
    void feedEnvelope(const EnvelopeFeed& feed, PrinterOffset offset);
    std::unique_ptr<ReportImpl> impl_;
};

// For tests: sees every page as it is laid out, before it is painted.
void observePages(std::function<void(const Page&)> observer);

// Without a frame to show them, the notices of where print jobs went (saved
// as PDF, sent to a printer, not printed) go to standard error, or to this
// listener of a program that has a place of its own for them.
void tellPrintNotices(std::function<void(const std::string& notice)> listener);
// ... and the problems (a job not printed, a file not saved) to this one at
// once, instead of in a message box that the run would end before.
void tellPrintProblems(std::function<void(const std::string& problem)> listener);

} // namespace rt
