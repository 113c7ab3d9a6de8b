/*
 * Builds the window in which the choice of addresses is typed: five entries with their prompts, a
 * check, the line for the count and three buttons. The entry pictures s5, s25 and s40 and the s80
 * of the count match the lengths of the variables that CHOOSEADDRESSES binds to them, so a length
 * changes in both places.
 */
#include "definitions/chooseaddresses_choicewindow.h"

namespace defs {

namespace {

using rt::control;
using rt::ControlKind;
using rt::DEFAULT;

rt::WindowDefinition makeChoice()
{
    rt::WindowDefinition window;
    window.label = "CHOOSEADDRESSES$CHOICEWINDOW";
    window.kind = rt::WindowKind::Window;
    window.mdiChild = true;
    window.title = "Choose Addresses";
    window.at = {DEFAULT, DEFAULT, 236, 134};
    window.font = rt::FontSpec{"Arial", 8, 400, std::nullopt};
    // The count follows what is typed: it is taken again at the next tick
    // after an entry changed.
    window.timer = 30;

    rt::ControlDefinition ok = control("?OK", ControlKind::Button, "OK", {140, 116, 44, 13});
    ok.defaultButton = true;
    // Each & marks a different letter: P, O, C, N, T, M and A. A new caption needs one that is
    // still free. Prompts sit 2 lower than their entries, as 10 beside 8.
    window.controls = {
        control("?PLZFROM:PROMPT", ControlKind::Prompt, "&Postal codes from:", {8, 10, DEFAULT, DEFAULT}),
        control("?PLZFROM", ControlKind::Entry, "s5", {76, 8, 34, DEFAULT}),
        control("?PLZTO:PROMPT", ControlKind::Prompt, "t&o:", {116, 10, DEFAULT, DEFAULT}),
        control("?PLZTO", ControlKind::Entry, "s5", {132, 8, 34, DEFAULT}),
        control("?CITY:PROMPT", ControlKind::Prompt, "&City:", {8, 28, DEFAULT, DEFAULT}),
        control("?CITY", ControlKind::Entry, "s25", {76, 26, 110, DEFAULT}),
        control("?NAMESFROM:PROMPT", ControlKind::Prompt, "&Names from:", {8, 46, DEFAULT, DEFAULT}),
        control("?NAMESFROM", ControlKind::Entry, "s40", {76, 44, 150, DEFAULT}),
        control("?NAMESTO:PROMPT", ControlKind::Prompt, "Names &to:", {8, 62, DEFAULT, DEFAULT}),
        control("?NAMESTO", ControlKind::Entry, "s40", {76, 60, 150, DEFAULT}),
        control("?COMPLETE", ControlKind::Check, "Only co&mplete addresses: a name, a street and a city",
                {8, 78, 220, DEFAULT}),
        control("?COUNT", ControlKind::DisplayString, "s80", {8, 98, 220, 10}),
        control("?ALL", ControlKind::Button, "&All addresses", {8, 116, 64, 13}),
        ok,
        control("?CANCEL", ControlKind::Button, "Cancel", {188, 116, 40, 13}),
    };
    return window;
}

} // namespace

// Filled while the program starts, so no static initialiser in another file may rely on it.
const rt::WindowDefinition CHOOSEADDRESSES_CHOICEWINDOW = makeChoice();

} // namespace defs
