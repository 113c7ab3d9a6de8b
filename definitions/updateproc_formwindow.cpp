/*
 * Builds the definition of the address form once at program start: a prompt and an entry for each
 * of five address fields, then the buttons and a message line. makeForm lists the controls in the
 * order in which the header's enum numbers them, and control() fills in what they have in common.
 */
#include "definitions/updateproc_formwindow.h"

namespace defs {

namespace {

// What text means depends on the kind: a caption for prompts and buttons, a picture such as s40
// for entries and the message line.
rt::ControlDefinition control(const char* equate, rt::ControlKind kind, const char* text, rt::Rect at)
{
    rt::ControlDefinition made;
    made.equate = equate;
    made.kind = kind;
    made.text = text;
    made.at = at;
    return made;
}

rt::WindowDefinition makeForm()
{
    using rt::ControlKind;
    using rt::DEFAULT;
    rt::WindowDefinition form;
    form.label = "UPDATEPROC$FORMWINDOW";
    form.kind = rt::WindowKind::Window;
    form.title = "Update Record ...";
    form.at = {DEFAULT, DEFAULT, 290, 128};

    // Prompts and entries at their default sizes, from text or picture.
    rt::ControlDefinition ok = control("?OK", ControlKind::Button, "OK", {5, 96, 40, 12});
    // Set before the list below is made, since the list takes a copy of the button.
    ok.defaultButton = true;
    // The order must match the enum, from ADR_NAME_PROMPT = 1 to PRINTENVELOPE = 15. A control put
    // in between shifts the numbers of those after it.
    form.controls = {
        control("?ADR:NAME:PROMPT", ControlKind::Prompt, "&Name:", {12, 8, DEFAULT, DEFAULT}),
        control("?ADR:NAME", ControlKind::Entry, "s40", {72, 8, DEFAULT, DEFAULT}),
        control("?ADR:ZUSATZ:PROMPT", ControlKind::Prompt, "Zusatz:", {12, 24, DEFAULT, DEFAULT}),
        control("?ADR:ZUSATZ", ControlKind::Entry, "s30", {72, 24, DEFAULT, DEFAULT}),
        control("?ADR:STRASSE:PROMPT", ControlKind::Prompt, "&Strasse:", {12, 40, DEFAULT, DEFAULT}),
        control("?ADR:STRASSE", ControlKind::Entry, "s40", {72, 40, DEFAULT, DEFAULT}),
        control("?ADR:PLZ:PROMPT", ControlKind::Prompt, "&PLZ:", {12, 56, DEFAULT, DEFAULT}),
        control("?ADR:PLZ", ControlKind::Entry, "s5", {72, 56, DEFAULT, DEFAULT}),
        control("?ADR:ORT:PROMPT", ControlKind::Prompt, "&Ort:", {12, 72, DEFAULT, DEFAULT}),
        control("?ADR:ORT", ControlKind::Entry, "s25", {72, 72, DEFAULT, DEFAULT}),
        ok,
        control("?CANCEL", ControlKind::Button, "Cancel", {50, 96, 40, 12}),
        control("?ACTIONMESSAGE", ControlKind::DisplayString, "s40", {95, 101, DEFAULT, DEFAULT}),
        // Below OK and Cancel: the address on one label.
        control("?PRINTLABEL", ControlKind::Button, "Print &Label", {5, 112, 55, 12}),
        // ... and on one envelope.
        control("?PRINTENVELOPE", ControlKind::Button, "Print En&velope", {65, 112, 60, 12}),
    };
    return form;
}

} // namespace

const rt::WindowDefinition UPDATEPROC_FORMWINDOW = makeForm();

} // namespace defs
