/*
 * Builds the window that asks which sheet is in the printer. It is a function and not a constant
 * like the other windows, because the choices depend on the sheets passed in.
 */
#include "definitions/printlabel_sheetwindow.h"

namespace defs {

using rt::control;
using rt::ControlKind;
using rt::DEFAULT;

rt::WindowDefinition printLabelSheetWindow(const std::vector<std::string>& sheets)
{
    rt::WindowDefinition window;
    window.label = "PRINTLABEL$SHEETWINDOW";
    window.kind = rt::WindowKind::Window;
    window.title = "Print Label";
    window.at = {DEFAULT, DEFAULT, 230, 64};
    window.font = rt::FontSpec{"Arial", 8, 400, std::nullopt};

    std::string choices;
    // Joins the names with a bar between them, so two sheets A and B give A|B and an empty vector
    // gives an empty string. A name must not contain a bar itself.
    for (const std::string& sheet : sheets)
        choices += (choices.empty() ? "" : "|") + sheet;
    rt::ControlDefinition ok = control("?OK", ControlKind::Button, "OK", {138, 44, 40, 13});
    ok.defaultButton = true;
    window.controls = {
        control("?WHY", ControlKind::FixedText, "No label has been printed yet. Which sheet is in the printer?",
                {8, 8, 214, DEFAULT}),
        control("?SHEET:PROMPT", ControlKind::Prompt, "&Sheet:", {8, 25, DEFAULT, DEFAULT}),
        control("?SHEET", ControlKind::Choice, choices, {40, 23, 182, DEFAULT}),
        ok,
        control("?CANCEL", ControlKind::Button, "Cancel", {182, 44, 40, 13}),
    };
    return window;
}

} // namespace defs
