/*
 * Builds the definition of the export window once, during the initialisation of globals, as the
 * constant EXPORTADDRESSES_EXPORTWINDOW. Its eleven controls stand in the order of
 * EXPORTADDRESSES_EXPORTWINDOW_EQUATES, and the format and separator choices come from the
 * header's strings, so that other code can use the same texts.
 */
#include "definitions/exportaddresses_exportwindow.h"

namespace defs {

namespace {

using rt::control;
using rt::ControlKind;
using rt::DEFAULT;

rt::WindowDefinition makeExport()
{
    rt::WindowDefinition window;
    window.label = "EXPORTADDRESSES$EXPORTWINDOW";
    window.kind = rt::WindowKind::Window;
    window.title = "Export Addresses";
    window.at = {DEFAULT, DEFAULT, 262, 128};
    window.font = rt::FontSpec{"Arial", 8, 400, std::nullopt};

    // The button captioned Export... carries the equate ?OK, so its number is OK, 10. It is
    // prepared ahead of the list because defaultButton is not among the arguments of control.
    rt::ControlDefinition ok = control("?OK", ControlKind::Button, "&Export...", {160, 108, 50, 14});
    ok.defaultButton = true;
    window.controls = {
        control("?FORMAT:PROMPT", ControlKind::Prompt, "&Format:", {8, 10, DEFAULT, DEFAULT}),
        control("?FORMAT", ControlKind::Choice, EXPORT_FORMATS, {56, 7, 70, DEFAULT}),
        control("?SEPARATOR:PROMPT", ControlKind::Prompt, "&Separator:", {136, 10, DEFAULT, DEFAULT}),
        control("?SEPARATOR", ControlKind::Choice, EXPORT_SEPARATORS, {182, 7, 70, DEFAULT}),
        control("?BOM", ControlKind::Check, "&Byte-order mark first, for spreadsheets that look for it",
                {8, 26, 246, DEFAULT}),
        control("?CHOSEN", ControlKind::Check, "Only the c&hosen addresses:", {8, 44, 110, DEFAULT}),
        control("?CHOICE", ControlKind::DisplayString, "s80", {120, 46, 134, 10}),
        control("?COMPLETE", ControlKind::Check, "Only co&mplete addresses: a name, a street and a city",
                {8, 60, 246, DEFAULT}),
        control("?COUNT", ControlKind::DisplayString, "s80", {8, 84, 246, 10}),
        ok,
        control("?CANCEL", ControlKind::Button, "Cancel", {214, 108, 40, 14}),
    };
    return window;
}

} // namespace

const rt::WindowDefinition EXPORTADDRESSES_EXPORTWINDOW = makeExport();

} // namespace defs
