/*
 * Builds the settings of an envelope run from --envelope, --font-size and --sender and hands them
 * over in one piece at the end, so a Failure for a bad option leaves the run chosen before
 * untouched.
 */
#include "tools/adressen-tool/command.h"

#include "reports/envelopes.h"
#include "runtime/catalogue/envelopes.h"

namespace tool {

void chooseEnvelope(const Command& command)
{
    if (!command.envelope)
        throw Failure{BAD_INPUT, "envelopes needs --envelope DL, C6, C5, C4, number10, monarch or the name of your own."};
    const rt::KeptEnvelopeChoice kept = rt::keptEnvelopeChoice();
    const std::vector<rt::Envelope> known = rt::envelopes(kept.own);
    const std::optional<rt::Envelope> envelope = rt::findEnvelope(known, *command.envelope);
    if (!envelope)
        throw Failure{BAD_INPUT, "Unknown envelope " + *command.envelope + ": DL, C6, C5, C4, number10, monarch" +
                                     (kept.own ? " or " + kept.own->name : std::string()) + "."};
    reports::EnvelopeRun run;
    run.envelope = *envelope;
    if (command.fontSize) {
        size_t used = 0;
        int size = 0;
        try {
            size = std::stoi(*command.fontSize, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // The whole text must be the number: "11pt" yields 11 but uses 2 of 4 characters, and is
        // refused. Text that stoi cannot read leaves size at 0, below the smallest font, so an
        // empty option fails too, although its length equals used.
        if (used != command.fontSize->size() || size < rt::SMALLEST_ENVELOPE_FONT || size > rt::LARGEST_ENVELOPE_FONT)
            throw Failure{BAD_INPUT, "--font-size of envelopes takes " + std::to_string(rt::SMALLEST_ENVELOPE_FONT) +
                                         " to " + std::to_string(rt::LARGEST_ENVELOPE_FONT) + " points, not " +
                                         *command.fontSize + "."};
        run.choices.fontSize = size;
    }
    if (command.sender) {
        run.sender = *command.sender;
        // A sender that is empty or all blanks sets this to false.
        run.choices.sender = run.sender.find_first_not_of(' ') != std::string::npos;
    }
    reports::chooseEnvelopeRun(run);
}

} // namespace tool
