/*
 * Takes an envelope run, given or kept, to the printer, for the chosen addresses or for a single
 * one. Both ways build the report with envelopeReport and tie its controls to variables through
 * envelopeLines. Those are pointers into the ADR record buffer and to the task's own locals, so
 * composeEnvelope can refill them for each address without the report being built again.
 */
#include "reports/envelopes.h"

#include "definitions/progress_windows.h"
#include "reports/label_lines.h"
#include "reports/straight_run.h"
#include "runtime/report/report.h"

namespace reports {

using data::ADR;
using ENVELOPES_REPORT_BANDS::DETAIL;

std::vector<const rt::FixedText*> envelopeLines(const EnvelopeRun& run, const rt::FixedText& sender,
                                                const rt::FixedText& ORT)
{
    std::vector<const rt::FixedText*> lines;
    if (run.choices.sender)
        lines.push_back(&sender);
    lines.insert(lines.end(), {&ADR->NAME, &ADR->ZUSATZ, &ADR->STRASSE, &ORT});
    return lines;
}

EnvelopeRun keptEnvelopeRun()
{
    const rt::KeptEnvelopeChoice kept = rt::keptEnvelopeChoice();
    const std::vector<rt::Envelope> known = rt::envelopes(kept.own);
    std::optional<rt::Envelope> envelope = rt::findEnvelope(known, kept.envelope);
    EnvelopeRun run;
    run.envelope = envelope ? *envelope : known.front();
    run.choices.fontSize = kept.fontSize;
    // A sender of blanks alone counts as none, as in the chooser, so that no empty line is
    // reserved above the address.
    run.choices.sender = kept.senderShown && kept.sender.find_first_not_of(' ') != std::string::npos;
    run.sender = kept.sender;
    return run;
}

void composeEnvelope(rt::FixedText& ORT)
{
    // ORT has to be filled first, because closing up may move it into the lines above.
    postalCodeFirst(ORT);
    closeUpEveryBlankLine(ORT);
}

rt::Task<> printEnvelopes(EnvelopeRun run)
{
    const rt::ReportDefinition report = envelopeReport(run.envelope, run.choices);
    rt::Text<80> sender;
    sender = run.sender;
    rt::Text<40> ORT;
    // Awaited, not handed on: report, sender and ORT live in this task, and the run uses them
    // until its last page.
    co_await straightRun(defs::ENVELOPES_PROGRESSWINDOW, report, envelopeLines(run, sender, ORT),
                         [&ORT] { composeEnvelope(ORT); }, "Printing envelopes " + run.envelope.name,
                         RunPaper::Envelopes);
}

rt::Task<> printOneEnvelope(data::AdrRecord address, EnvelopeRun run)
{
    const rt::ReportDefinition definition = envelopeReport(run.envelope, run.choices);
    rt::Text<80> sender;
    sender = run.sender;
    rt::Text<40> ORT;
    rt::Report report(definition, envelopeLines(run, sender, ORT));
    // Said before anything is printed, so that the page is fed as an envelope.
    report.feedAsEnvelope();
    co_await printOneAddress(report, address, [&ORT] { composeEnvelope(ORT); }, DETAIL);
}

rt::Task<> printEnvelopeNow(data::AdrRecord address)
{
    co_await printOneEnvelope(address, keptEnvelopeRun());
}

namespace {
// One run for the whole program. Before the first chooseEnvelopeRun it is a default one without an
// envelope; afterwards the last choice stays and can be printed again.
EnvelopeRun& chosenRun()
{
    static EnvelopeRun kept;
    return kept;
}
} // namespace

void chooseEnvelopeRun(EnvelopeRun run)
{
    chosenRun() = std::move(run);
}

rt::Task<> printChosenEnvelopes()
{
    // printEnvelopes gets a copy, so a later choice does not change a run under way.
    co_await printEnvelopes(chosenRun());
}

} // namespace reports
