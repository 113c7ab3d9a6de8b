#pragma once
// Envelopes: the chosen addresses one envelope a page, in name order, in
// the same straight run as the label runs; or one address on one
// envelope. The envelope, the sender's line and the font size are those
// of the last envelope run, kept in the settings, unless given.

#include "data/adr.h"
#include "reports/envelope_report.h"
#include "runtime/catalogue/envelopes.h"
#include "runtime/threads/task.h"

#include <string>
#include <vector>

namespace reports {

struct EnvelopeRun {
    rt::Envelope envelope;
    EnvelopeChoices choices;
    std::string sender; // printed only with choices.sender
};

// The kept choice, or DL where its envelope is gone.
EnvelopeRun keptEnvelopeRun();

// The variables of the report's text controls, as envelopeReport takes
// them: the sender's line when chosen, the record buffer's fields, ORT.
std::vector<const rt::FixedText*> envelopeLines(const EnvelopeRun& run, const rt::FixedText& sender,
                                                const rt::FixedText& ORT);

// How an envelope's lines are filled from the record buffer: the labels'
// postal code and city, every blank line closed up.
void composeEnvelope(rt::FixedText& ORT);

// Runs on its caller's thread and returns when the envelopes are printed.
rt::Task<> printEnvelopes(EnvelopeRun run);
// One envelope of the address, without a progress window; the record
// buffer is left as it was.
rt::Task<> printOneEnvelope(data::AdrRecord address, EnvelopeRun run);
// Print Envelope of the form and the browse: with the kept choice.
rt::Task<> printEnvelopeNow(data::AdrRecord address);

// The run that printChosenEnvelopes prints, for callers that start
// procedures by name and cannot pass it (the batch program).
void chooseEnvelopeRun(EnvelopeRun run);
rt::Task<> printChosenEnvelopes();

// Report ▸ Envelopes…: the chooser, then the run; on a thread of its own.
rt::Task<> ENVELOPES();

} // namespace reports
