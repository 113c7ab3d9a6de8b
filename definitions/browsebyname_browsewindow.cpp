/*
 * Builds the window that lists the addresses in four columns above two rows of buttons. The
 * controls stand in the order of the header's numbers, from LIST as 1 to PRINTENVELOPE as 8. Each
 * button's & marks a letter of its own, hence the o in Close beside the C of Change.
 */
#include "definitions/browsebyname_browsewindow.h"

namespace defs {

namespace {

rt::ControlDefinition button(const char* equate, const char* text, rt::Rect at)
{
    rt::ControlDefinition made;
    made.equate = equate;
    made.kind = rt::ControlKind::Button;
    made.text = text;
    made.at = at;
    return made;
}

rt::WindowDefinition makeBrowse()
{
    rt::WindowDefinition browse;
    browse.label = "BROWSEBYNAME$BROWSEWINDOW";
    browse.kind = rt::WindowKind::Window;
    browse.mdiChild = true;
    browse.title = "Browse Records";
    // A second row of buttons below the editing ones prints the selected address.
    browse.at = {rt::DEFAULT, rt::DEFAULT, 247, 143};
    browse.rowsShownAtOpening = 20;

    rt::ControlDefinition list;
    list.equate = "?LIST";
    list.kind = rt::ControlKind::List;
    // The pictures s40, s40, s5 and s25 match the lengths of NAME, STRASSE, PLZ and ORT in the
    // address record.
    list.text = "80L~Name~@s40@80L~Strasse~@s40@80L~PLZ~@s5@80L~Ort~@s25@";
    list.message = "Browsing Records";
    list.at = {5, 5, 235, 100};

    // Marked as the default before the list below copies it.
    rt::ControlDefinition change = button("?CHANGE", "&Change", {50, 110, 45, 12});
    change.defaultButton = true;
    browse.controls = {
        list,
        button("?INSERT", "&Insert", {5, 110, 45, 12}),
        change,
        button("?DELETE", "&Delete", {95, 110, 45, 12}),
        button("?SELECT", "&Select", {145, 110, 40, 12}),
        button("?CLOSE", "Cl&ose", {200, 110, 40, 12}),
        button("?PRINTLABEL", "Print &Label", {5, 126, 55, 12}),
        button("?PRINTENVELOPE", "Print En&velope", {65, 126, 60, 12}),
    };
    return browse;
}

} // namespace

const rt::WindowDefinition BROWSEBYNAME_BROWSEWINDOW = makeBrowse();

} // namespace defs
