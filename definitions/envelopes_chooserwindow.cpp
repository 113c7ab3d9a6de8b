/*
 * Builds the definition of the envelope chooser once, while the program's globals are initialised,
 * and publishes it as the constant ENVELOPES_CHOOSERWINDOW. makeChooser first prepares the
 * controls that need more than an equate, a kind, a text and a place, then lists all of them
 * together. The choice strings are compile-time constants in the header, so they are ready however
 * early this runs. The list has to keep the order of ENVELOPES_CHOOSERWINDOW_EQUATES.
 */
#include "definitions/envelopes_chooserwindow.h"

namespace defs {

namespace {

using rt::control;
using rt::ControlKind;
using rt::DEFAULT;

rt::WindowDefinition makeChooser()
{
    rt::WindowDefinition window;
    window.label = "ENVELOPES$CHOOSERWINDOW";
    window.kind = rt::WindowKind::Window;
    window.mdiChild = true;
    window.title = "Envelopes";
    window.at = {DEFAULT, DEFAULT, 400, 200};
    window.font = rt::FontSpec{"Arial", 8, 400, std::nullopt};

    // Entries that change the drawing as they are typed.
    auto entry = [](const char* equate, const char* picture, rt::Rect at, const char* message) {
        // The third argument of control changes its role with the kind: a picture such as s30 for
        // an entry, a caption for a button, the choices for a choice control.
        rt::ControlDefinition made = control(equate, ControlKind::Entry, picture, at);
        made.immediate = true;
        made.message = message;
        return made;
    };
    const rt::ControlDefinition ownName = entry("?OWNNAME", "s30", {64, 21, 80, DEFAULT},
                                                "The name of your own envelope, as the batch program takes it");
    const rt::ControlDefinition ownWidth =
        entry("?OWNWIDTH", "s3", {64, 37, 30, DEFAULT}, "Its long side, in millimetres");
    const rt::ControlDefinition ownHeight =
        entry("?OWNHEIGHT", "s3", {64, 53, 30, DEFAULT}, "Its short side, in millimetres");
    const rt::ControlDefinition sender = entry("?SENDER", "s80", {64, 87, 140, DEFAULT},
                                               "One line above the address, smaller: your name and address");
    rt::ControlDefinition drawing =
        control("?DRAWING", ControlKind::Drawing, "Drawing of the envelope", {212, 5, 182, 130});
    // The status text spans the full width under the drawing. It ends at 142 + 34 = 176, just
    // above the buttons at 180, so making it taller means moving them down.
    rt::ControlDefinition status = control("?STATUS", ControlKind::DisplayString, "s400", {6, 142, 388, 34});
    rt::ControlDefinition ok = control("?OK", ControlKind::Button, "OK", {296, 180, 46, 14});
    ok.defaultButton = true;

    // Inside the frame: no mnemonic of the frame's menus (F, E, B, R, W, H).
    window.controls = {
        control("?ENVELOPE:PROMPT", ControlKind::Prompt, "En&velope:", {6, 7, DEFAULT, DEFAULT}),
        control("?ENVELOPE", ControlKind::Choice, ENVELOPE_CHOICES, {64, 5, 80, DEFAULT}),
        control("?OWNNAME:PROMPT", ControlKind::Prompt, "Own &name:", {6, 23, DEFAULT, DEFAULT}),
        ownName,
        control("?OWNWIDTH:PROMPT", ControlKind::Prompt, "W&idth (mm):", {6, 39, DEFAULT, DEFAULT}),
        ownWidth,
        control("?OWNHEIGHT:PROMPT", ControlKind::Prompt, "Hei&ght (mm):", {6, 55, DEFAULT, DEFAULT}),
        ownHeight,
        control("?SENDERSHOWN", ControlKind::Check, "Sender's &line above the address", {6, 71, 150, DEFAULT}),
        control("?SENDER:PROMPT", ControlKind::Prompt, "&Sender:", {6, 89, DEFAULT, DEFAULT}),
        sender,
        control("?FONTSIZE:PROMPT", ControlKind::Prompt, "Font si&ze (points):", {6, 107, DEFAULT, DEFAULT}),
        control("?FONTSIZE", ControlKind::Choice, ENVELOPE_FONT_SIZES, {84, 105, 30, DEFAULT}),
        drawing,
        status,
        ok,
        control("?CANCEL", ControlKind::Button, "Cancel", {348, 180, 46, 14}),
    };
    // Cancel stands seventeenth in the list and has the equate 17; a control inserted before it
    // shifts the numbers after it.
    return window;
}

} // namespace

const rt::WindowDefinition ENVELOPES_CHOOSERWINDOW = makeChooser();

} // namespace defs
