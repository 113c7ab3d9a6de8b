/*
 * Builds the definition of the import window once, during the initialisation of globals, as the
 * constant IMPORTADDRESSES_IMPORTWINDOW. The two lists and the OK button are prepared first,
 * because they need a message or a flag that control does not take, and are then placed among the
 * others. The choices for encoding, separator and field are the header's strings.
 */
#include "definitions/importaddresses_importwindow.h"

namespace defs {

namespace {

using rt::control;
using rt::ControlKind;
using rt::DEFAULT;

rt::WindowDefinition makeImport()
{
    rt::WindowDefinition window;
    window.label = "IMPORTADDRESSES$IMPORTWINDOW";
    window.kind = rt::WindowKind::Window;
    window.title = "Import Addresses";
    window.at = {DEFAULT, DEFAULT, 462, 282};
    window.font = rt::FontSpec{"Arial", 8, 400, std::nullopt};

    // The columns take 28 + 110 + 60 = 198 of the list's 218 units.
    rt::ControlDefinition columns =
        control("?COLUMNS", ControlKind::List, "28R~Column~@s4@110L~First row~@s40@60L~Field~@s14@", {6, 48, 218, 86});
    columns.message = "Columns of the file";
    // Each field as wide as the list needs for what the record keeps of it.
    rt::ControlDefinition preview = control(
        "?PREVIEW", ControlKind::List,
        "64L~Marked~@s80@116L~Name~@s40@70L~Zusatz~@s30@106L~Strasse~@s40@26L~PLZ~@s5@68L~Ort~@s25@",
        {6, 152, 450, 90});
    // The six preview columns, 64 + 116 + 70 + 106 + 26 + 68, fill the list's 450 units exactly,
    // so a wider column has to take its room from another.
    preview.message = "Preview of the addresses as they will be stored";
    rt::ControlDefinition ok = control("?OK", ControlKind::Button, "OK", {358, 262, 46, 14});
    ok.defaultButton = true;

    // The equates number only the controls that have one. The fixed text about Vorname and
    // Nachname has an empty equate, so ?FIELD is 10 and ?PREVIEW:PROMPT is 11 although the text
    // stands between them.
    window.controls = {
        control("?FILENAME", ControlKind::DisplayString, "s120", {6, 5, 450, 10}),
        control("?ENCODING:PROMPT", ControlKind::Prompt, "&Encoding:", {6, 22, DEFAULT, DEFAULT}),
        control("?ENCODING", ControlKind::Choice, IMPORT_ENCODINGS, {48, 19, 82, DEFAULT}),
        control("?SEPARATOR:PROMPT", ControlKind::Prompt, "&Separator:", {142, 22, DEFAULT, DEFAULT}),
        control("?SEPARATOR", ControlKind::Choice, IMPORT_SEPARATORS, {186, 19, 62, DEFAULT}),
        control("?HEADERROW", ControlKind::Check, "First row holds the &headings", {262, 20, 150, DEFAULT}),
        control("?COLUMNS:PROMPT", ControlKind::Prompt, "Col&umns:", {6, 38, DEFAULT, DEFAULT}),
        columns,
        control("?FIELD:PROMPT", ControlKind::Prompt, "&Field of the chosen column:", {234, 50, DEFAULT, DEFAULT}),
        control("?FIELD", ControlKind::Choice, IMPORT_FIELDS, {234, 61, 96, DEFAULT}),
        control({}, ControlKind::FixedText, "Vorname and Nachname together make the name.", {234, 80, DEFAULT, DEFAULT}),
        control("?PREVIEW:PROMPT", ControlKind::Prompt, "&Preview, as the addresses will be stored:",
                {6, 142, DEFAULT, DEFAULT}),
        preview,
        control("?SKIPEXISTING", ControlKind::Check, "S&kip addresses already in the file", {6, 247, 180, DEFAULT}),
        control("?LEAVEOUT", ControlKind::Check, "Leave out rows &without street, postal code or city",
                {190, 247, 266, DEFAULT}),
        control("?COUNT", ControlKind::DisplayString, "s100", {6, 264, 345, 10}),
        ok,
        control("?CANCEL", ControlKind::Button, "Cancel", {410, 262, 46, 14}),
    };
    return window;
}

} // namespace

const rt::WindowDefinition IMPORTADDRESSES_IMPORTWINDOW = makeImport();

} // namespace defs
