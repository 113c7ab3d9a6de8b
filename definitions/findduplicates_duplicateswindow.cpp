/*
 * Builds the definition of the window of probable duplicates once, as a constant, with its five
 * controls in the order of their equates.
 */
#include "definitions/findduplicates_duplicateswindow.h"

namespace defs {

namespace {

using rt::control;
using rt::ControlKind;
using rt::DEFAULT;

rt::WindowDefinition makeDuplicates()
{
    rt::WindowDefinition window;
    window.label = "FINDDUPLICATES$DUPLICATESWINDOW";
    window.kind = rt::WindowKind::Window;
    window.mdiChild = true;
    window.title = "Probable Duplicates";
    window.at = {DEFAULT, DEFAULT, 340, 150};
    window.font = rt::FontSpec{"Arial", 8, 700, std::nullopt};

    // Each field two characters wider than the record's, for the mark of
    // a field that differs within its group.
    rt::ControlDefinition list = control(
        "?LIST", ControlKind::List,
        "24R~Gruppe~@n6@80L~Name~@s42@56L~Zusatz~@s32@80L~Strasse~@s42@24L~PLZ~@s7@60L~Ort~@s27@",
        {5, 18, 330, 108});
    // The columns take 24 + 80 + 56 + 80 + 24 + 60 = 324 of the list's 330 units, so only 6 are
    // left for widening one.
    list.message = "Probable duplicates";
    // Change is the default button, so that Enter leads to correcting an address and not to
    // deleting it.
    rt::ControlDefinition change = control("?CHANGE", ControlKind::Button, "&Change", {5, 132, 45, 12});
    change.defaultButton = true;
    window.controls = {
        control("?SUMMARY", ControlKind::DisplayString, "s120", {5, 5, 330, 10}),
        list,
        change,
        control("?DELETE", ControlKind::Button, "&Delete", {55, 132, 45, 12}),
        control("?CLOSE", ControlKind::Button, "Cl&ose", {290, 132, 45, 12}),
    };
    return window;
}

} // namespace

const rt::WindowDefinition FINDDUPLICATES_DUPLICATESWINDOW = makeDuplicates();

} // namespace defs
