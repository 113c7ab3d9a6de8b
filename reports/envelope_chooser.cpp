/*
 * Turns what stands in the chooser's controls into an envelope run and shows that run as a status
 * line and a drawn page. Whether the controls make a printable choice is decided in run(); the OK
 * button, the status line, the drawing and the choice to be kept ask it afresh, so no stored
 * answer can go stale. readFirstAddress has to come before begin, because begin ends in changed(),
 * which already draws that address. The drawing uses the report, lines and composing step of the
 * printed run and borrows the ADR record buffer for it.
 */
#include "reports/envelope_chooser.h"

#include "choice/current_choice.h"
#include "runtime/files/keyed_file.h"
#include "runtime/report/page_layout.h"
#include "runtime/report/print_output.h"
#include "runtime/report/print_settings.h"

#include <cstdlib>

namespace reports {

using data::ADR;
using namespace defs::ENVELOPES_CHOOSERWINDOW_EQUATES;

namespace {
// Blank text or text without leading digits gives 0, and "12a" gives 12; nothing is reported, so
// callers must check or clamp the result.
int number(const rt::FixedText& text)
{
    return std::atoi(text.clip().c_str());
}

} // namespace

EnvelopeChooser::EnvelopeChooser()
    : window(defs::ENVELOPES_CHOOSERWINDOW, {{ENVELOPE, &envelope},
                                             {OWNNAME, &ownName},
                                             {OWNWIDTH, &ownWidth},
                                             {OWNHEIGHT, &ownHeight},
                                             {SENDERSHOWN, &senderShown},
                                             {SENDER, &sender},
                                             {FONTSIZE, &fontSize},
                                             {DRAWING, &drawing},
                                             {STATUS, &status}})
{
}

void EnvelopeChooser::readFirstAddress()
{
    // Emptied first, so that an empty choice or a failed read leaves no address from an earlier
    // call to be drawn.
    firstAddress.reset();
    choice::takeForThisThread();
    // Read by the name key, so this is the address that comes first in name order.
    rt::setToStart(ADR.KEY_NAME);
    rt::readNext(ADR);
    if (rt::errorCode() == rt::error::NONE)
        firstAddress = *ADR;
    // Reached after a failed read too, so the choice taken above is given up either way.
    choice::releaseForThisThread();
    ADR->clear();
}

void EnvelopeChooser::begin(const rt::KeptEnvelopeChoice& kept)
{
    const std::vector<rt::Envelope> known = rt::envelopes(kept.own);
    const std::optional<rt::Envelope> last = rt::findEnvelope(known, kept.envelope);
    // The own envelope stands in the list under one fixed text, not under the name the user gave
    // it. A kept envelope that is no longer known falls back to the first one, which needs a list
    // that is never empty.
    envelope = last ? (last->own ? defs::OWN_ENVELOPE_CHOICE : last->name) : known.front().name;
    if (kept.own) {
        ownName = kept.own->name;
        ownWidth = std::to_string(kept.own->width);
        ownHeight = std::to_string(kept.own->height);
    }
    senderShown = kept.senderShown;
    sender = kept.sender;
    // Asked of the print system once, not at every key typed.
    const QString printer = rt::PrintOutput(QString(), rt::Orientation::Portrait).printerKey();
    // Reads "PDF files take envelopes ..." or "The printer X takes envelopes ...", the verb
    // following the subject.
    feedLine_ = (printer == rt::FILE_OUTPUT ? std::string("PDF files") : "The printer " + printer.toStdString()) +
                " take" + (printer == rt::FILE_OUTPUT ? "" : "s") + " envelopes " +
                rt::feedDescription(rt::printSettings().feed(printer)) + " (Print Setup, Labels page).";
    fontSize = std::to_string(kept.fontSize);
    // Comes last because it reads the fields set above and ends the status line with feedLine_.
    changed();
}

// Nothing only when all three fields are blank. A half-filled size is returned with 0 for a
// missing measure, and it is left to ownEnvelopeRefusal to judge it.
std::optional<rt::OwnEnvelope> EnvelopeChooser::own() const
{
    if (ownName.isBlank() && ownWidth.isBlank() && ownHeight.isBlank())
        return std::nullopt;
    return rt::OwnEnvelope{ownName.clip(), number(ownWidth), number(ownHeight)};
}

std::optional<EnvelopeRun> EnvelopeChooser::run() const
{
    const bool ownChosen = envelope.clip() == defs::OWN_ENVELOPE_CHOICE;
    std::optional<rt::OwnEnvelope> size = own();
    // The own size is checked only when it is the one chosen; half-typed measures do not stop a
    // run on another envelope.
    if (ownChosen && (!size || !rt::ownEnvelopeRefusal(*size).empty()))
        return std::nullopt;
    const std::vector<rt::Envelope> known = rt::envelopes(size);
    // The own envelope is taken by its place, so this relies on rt::envelopes putting the given
    // own size last in its list.
    std::optional<rt::Envelope> chosen = ownChosen ? std::optional<rt::Envelope>(known.back())
                                                   : rt::findEnvelope(known, envelope.clip());
    if (!chosen)
        return std::nullopt;
    EnvelopeRun made;
    made.envelope = *chosen;
    // A blank font size counts as 0 and comes out as the smallest size allowed, so the size alone
    // never prevents a run.
    made.choices.fontSize = std::clamp(number(fontSize), rt::SMALLEST_ENVELOPE_FONT, rt::LARGEST_ENVELOPE_FONT);
    // A ticked but blank sender counts as none; otherwise the address block would reserve a fifth
    // line for nothing.
    made.choices.sender = senderShown != 0 && !sender.isBlank();
    made.sender = sender.clip();
    return made;
}

// Works without a valid run as well: the envelope is then "dl" and the size 11 points, while the
// sender's text and tick are kept as they stand.
rt::KeptEnvelopeChoice EnvelopeChooser::keptChoice() const
{
    rt::KeptEnvelopeChoice kept;
    const std::optional<EnvelopeRun> chosen = run();
    kept.envelope = chosen ? chosen->envelope.id : std::string("dl");
    kept.sender = sender.clip();
    kept.senderShown = senderShown != 0;
    kept.fontSize = chosen ? chosen->choices.fontSize : 11;
    const std::optional<rt::OwnEnvelope> size = own();
    // Kept whichever envelope is chosen, so the user's own measures survive a run on another one;
    // a refused size is dropped.
    if (size && rt::ownEnvelopeRefusal(*size).empty())
        kept.own = size;
    return kept;
}

void EnvelopeChooser::changed()
{
    const bool ownChosen = envelope.clip() == defs::OWN_ENVELOPE_CHOICE;
    // The own measures can be typed only while the own envelope is chosen; their contents stay
    // when it is not.
    for (int equate : {OWNNAME, OWNWIDTH, OWNHEIGHT})
        window.set(equate, rt::Property::Disabled, ownChosen ? 0 : 1);
    window.set(SENDER, rt::Property::Disabled, senderShown ? 0 : 1);
    const std::optional<EnvelopeRun> chosen = run();
    window.set(OK, rt::Property::Disabled, chosen ? 0 : 1);

    std::string text;
    if (chosen) {
        text = chosen->envelope.name + ", " + rt::envelopeSize(chosen->envelope) + ": the address at " +
               std::to_string(chosen->choices.fontSize) + " points in the " +
               (chosen->envelope.us ? "US post's read area" : "post's reading zone") + ". ";
    } else {
        // Without a run the line gives the refusal of the measures typed so far, or asks for them
        // when all three are blank.
        const std::optional<rt::OwnEnvelope> size = own();
        text = size ? rt::ownEnvelopeRefusal(*size) + " " : "Give your envelope a name, its width and height. ";
    }
    status = text + feedLine_;
    showDrawing();
}

// The envelope as it will print: its zones outlined, the first address in
// its place, laid out by the run's own report.
void EnvelopeChooser::showDrawing()
{
    // Cleared first, so that controls which make no run show an empty drawing instead of the
    // previous envelope.
    drawing = {};
    const std::optional<EnvelopeRun> chosen = run();
    if (chosen) {
        const rt::Envelope& shown = chosen->envelope;
        drawing.width = shown.width;
        drawing.height = shown.height;
        drawing.outlines = {readingZone(shown), frankingZone(shown)};
        drawn_ = envelopeReport(shown, chosen->choices);
        rt::FirstPageSink sink;
        // The layout is given pointers to senderLine and ORT, so both must stay in place until it
        // has finished.
        rt::Text<80> senderLine;
        senderLine = chosen->sender;
        rt::Text<40> ORT;
        rt::PageLayout layout(drawn_, envelopeLines(*chosen, senderLine, ORT), sink);
        if (firstAddress) {
            *ADR = *firstAddress;
            // Fills ORT and closes up the lines in the record buffer, so it has to come before the
            // band is printed from them.
            composeEnvelope(ORT);
            layout.print(ENVELOPES_REPORT_BANDS::DETAIL);
        }
        layout.finish();
        // Takes the drawn address out of the record buffer again; the first address itself stays
        // in firstAddress for the next drawing.
        ADR->clear();
        drawing.page = sink.first;
        drawing.description = "Envelope " + shown.name + ", " + rt::envelopeSize(shown) + ", " +
                              (firstAddress ? "with the address of " + firstAddress->NAME.clip()
                                            : std::string("without an address to show")) +
                              "; the reading zone and the franking zone outlined";
    }
    // Outside the condition, so that the status line and the emptied drawing reach the window
    // without a run too.
    window.display();
}

} // namespace reports
