/*
 * Builds the definition of the sheet chooser once, during the initialisation of globals, as the
 * constant LABELSONSHEET_CHOOSERWINDOW. The search line and the product list stand on the left,
 * the drawing and the choices of the run on the right, with the status text and the buttons below
 * both. The product list is defined with its columns only; no rows are given here. The controls
 * keep the order of LABELSONSHEET_CHOOSERWINDOW_EQUATES.
 */
#include "definitions/labelsonsheet_chooserwindow.h"

namespace defs {

namespace {

using rt::control;
using rt::ControlKind;
using rt::DEFAULT;

rt::WindowDefinition makeChooser()
{
    rt::WindowDefinition window;
    window.label = "LABELSONSHEET$CHOOSERWINDOW";
    window.kind = rt::WindowKind::Window;
    window.mdiChild = true;
    window.title = "Labels on Another Sheet";
    window.at = {DEFAULT, DEFAULT, 470, 278};
    window.font = rt::FontSpec{"Arial", 8, 400, std::nullopt};

    rt::ControlDefinition search = control("?SEARCH", ControlKind::Entry, "s60", {44, 5, 186, DEFAULT});
    // The same flag that the envelope chooser sets on entries which take effect as they are typed.
    search.immediate = true;
    search.message = "Brand, part number or words of the description";
    rt::ControlDefinition products = control(
        "?PRODUCTS", ControlKind::List,
        "76L~Product~@s40@84L~Description~@s60@52L~Label size~@s20@22R~Labels~@s5@32L~Paper~@s20@",
        {6, 32, 280, 190});
    // The columns take 76 + 84 + 52 + 22 + 32 = 266 of the list's 280 units.
    products.message = "Sheets of labels";
    rt::ControlDefinition drawing = control("?DRAWING", ControlKind::Drawing, "Drawing of the sheet", {294, 5, 170, 150});
    rt::ControlDefinition status = control("?STATUS", ControlKind::DisplayString, "s400", {6, 234, 458, 20});
    rt::ControlDefinition ok = control("?OK", ControlKind::Button, "OK", {366, 258, 46, 14});
    ok.defaultButton = true;

    // The mnemonics differ from one another and avoid those of the frame's menus (F, E, B, R, W,
    // H), since this window lies inside the frame. That is why Frame uses m and Edit sheet uses i.
    window.controls = {
        control("?SEARCH:PROMPT", ControlKind::Prompt, "&Search:", {6, 7, DEFAULT, DEFAULT}),
        search,
        control("?PRODUCTS:PROMPT", ControlKind::Prompt, "&Products:", {6, 21, DEFAULT, DEFAULT}),
        products,
        drawing,
        control("?ALIGNMENT:PROMPT", ControlKind::Prompt, "&Alignment:", {294, 163, DEFAULT, DEFAULT}),
        control("?ALIGNMENT", ControlKind::Choice, SHEET_ALIGNMENTS, {350, 160, 60, DEFAULT}),
        control("?FONTSIZE:PROMPT", ControlKind::Prompt, "Font si&ze (points):", {294, 179, DEFAULT, DEFAULT}),
        control("?FONTSIZE", ControlKind::Choice, SHEET_FONT_SIZES, {370, 176, 40, DEFAULT}),
        control("?CLOSEUP", ControlKind::Check, "&Close up blank lines", {294, 193, 160, DEFAULT}),
        control("?FRAME", ControlKind::Check, "Fra&me around each label", {294, 207, 160, DEFAULT}),
        control("?TURNED", ControlKind::Check, "&Turn lines along the label", {294, 221, 160, DEFAULT}),
        status,
        control("?NEWSHEET", ControlKind::Button, "&New sheet...", {6, 258, 60, 14}),
        control("?EDITSHEET", ControlKind::Button, "Ed&it sheet...", {72, 258, 60, 14}),
        control("?DELETESHEET", ControlKind::Button, "&Delete sheet", {138, 258, 60, 14}),
        ok,
        control("?CANCEL", ControlKind::Button, "Cancel", {418, 258, 46, 14}),
    };
    return window;
}

} // namespace

const rt::WindowDefinition LABELSONSHEET_CHOOSERWINDOW = makeChooser();

} // namespace defs
