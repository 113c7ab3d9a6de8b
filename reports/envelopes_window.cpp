// ENVELOPES: the envelope chooser inside the frame, then the run of the
// chosen addresses on the chosen envelope.

#include "reports/envelopes.h"

#include "data/adr_file.h"
#include "data/globals.h"
#include "reports/envelope_chooser.h"

namespace reports {

using namespace data;
using namespace defs::ENVELOPES_CHOOSERWINDOW_EQUATES;

// Shows the chooser and prints only after its window is closed. print is both the run and the sign
// that OK was accepted: it stays empty on Cancel or when the window is closed otherwise.
rt::Task<> ENVELOPES()
{
    EnvelopeChooser chooser;
    rt::Window& window = chooser.window;
    takeRequest(); // always a plain run
    std::int32_t ownResponse = RESPONSE_CANCELLED;
    std::optional<EnvelopeRun> print;

    co_await borrowAdrFile();
    // Needs the borrowed address file, and begin needs its result for the first drawing.
    chooser.readFirstAddress();
    window.open();
    chooser.begin(rt::keptEnvelopeChoice());
    window.select(ENVELOPE);

    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::OpenWindow:
        case rt::Event::GainFocus:
            window.display();
            continue;
        // Comes before the Accepted check, so the drawing follows a selection or typing at once,
        // whichever control it is in.
        case rt::Event::NewSelection:
            chooser.changed();
            continue;
        default:
            break;
        }
        if (window.event() != rt::Event::Accepted)
            continue;
        switch (window.field()) {
        case ENVELOPE:
        case SENDERSHOWN:
        case FONTSIZE:
            chooser.changed();
            break;
        case OK:
            // Asked again at the click; if the controls make no run, nothing is kept and the
            // window stays open.
            print = chooser.run();
            if (print) {
                rt::keepEnvelopeChoice(chooser.keptChoice());
                ownResponse = RESPONSE_COMPLETED;
                window.post(rt::Event::CloseWindow);
            }
            break;
        case CANCEL:
            window.post(rt::Event::CloseWindow);
            break;
        default:
            break;
        }
    }

    // Given back before the run starts, as the chooser needed the file only for its first address.
    co_await giveBackAdrFile();
    window.close();
    if (print)
        co_await printEnvelopes(*print);
    // Set after the printing, so the completed response is not seen while envelopes are still to
    // come.
    GLOBALRESPONSE = published(ownResponse);
}

} // namespace reports
