/*
 * Builds the definition of the application frame once, as the constant MAIN_APPFRAME: its size,
 * its status bar and the whole menu tree. The helpers menu, item and separator each fill one
 * MenuEntry, so the nested calls in makeFrame have the shape of the menus on the screen. An entry
 * either names a StandardAction or has None and is known by its equate alone. The order of the
 * entries with an equate is also the order of the numbers in MAIN_APPFRAME_EQUATES.
 */
#include "definitions/main_appframe.h"
#include "definitions/browsebyname_browsewindow.h"
#include "definitions/updateproc_formwindow.h"

namespace defs {

namespace {
using rt::MenuEntry;
using rt::StandardAction;
using Kind = MenuEntry::Kind;

// The values follow the order of MenuEntry's members, with the action before the nested entries. A
// menu has no action of its own, hence None.
MenuEntry menu(std::string text, std::string equate, std::string message, std::vector<MenuEntry> entries)
{
    return {Kind::Menu, std::move(text), std::move(equate), std::move(message), StandardAction::None,
            std::move(entries)};
}

// The action may be left out: Browse by Name has None, while Exit passes StandardAction::Close.
// The nested entries stay empty.
MenuEntry item(std::string text, std::string equate, std::string message,
               StandardAction action = StandardAction::None)
{
    return {Kind::Item, std::move(text), std::move(equate), std::move(message), action, {}};
}

// The equate is optional. The separators of the Report menu have one and therefore a number; those
// of the File menu have none and are not counted.
MenuEntry separator(std::string equate = {})
{
    return {Kind::Separator, {}, std::move(equate), {}, StandardAction::None, {}};
}

// For roomFor only the addresses of the browse and the form are taken. Both are declared in other
// headers, and the order in which globals of different source files are initialised is not fixed,
// so reading their sizes here could find them not yet built.
rt::WindowDefinition makeFrame()
{
    rt::WindowDefinition frame;
    frame.label = "MAIN$APPFRAME";
    frame.kind = rt::WindowKind::ApplicationFrame;
    frame.title = "Application";
    frame.at = {0, 0, 350, 200};
    frame.statusBar = {rt::DEFAULT, 80, 120, 45};
    // A file of addresses dropped on the frame is offered for import.
    frame.takesDroppedFile = true;
    // A browse with every column and a page of rows, and the form it opens.
    frame.roomFor = {&BROWSEBYNAME_BROWSEWINDOW, &UPDATEPROC_FORMWINDOW};
    // Within each menu the mnemonics differ, so a new entry needs a free letter; in the Report
    // menu suppress uses u because Sheet has S. The texts of the six label items, without the
    // ampersand, are also the names registered in label_reports.cpp, so a renamed item needs the
    // same change there. Window and Help have empty equates and get no number.
    frame.menuBar = {
        menu("&File", "?FILEMENU", "",
             {
                 item("&Import Addresses...", "?IMPORTITEM", "Import addresses from a CSV or vCard file"),
                 item("&Export Addresses...", "?EXPORTITEM", "Export the addresses to a CSV or vCard file"),
                 separator(),
                 item("&Print Setup ...", "?PRINTSETUP", "Setup printer", StandardAction::PrintSetup),
                 separator(),
                 item("E&xit", "?EXIT", "Exit this application", StandardAction::Close),
             }),
        menu("&Edit", "?EDITMENU", "",
             {
                 item("Cu&t", "?CUT", "Remove item to Windows Clipboard", StandardAction::Cut),
                 item("&Copy", "?COPY", "Copy item to Windows Clipboard", StandardAction::Copy),
                 item("&Paste", "?PASTE", "Paste contents of Windows Clipboard", StandardAction::Paste),
             }),
        menu("&Browse", "?BROWSEMENU", "Browse data",
             {
                 item("Browse by &Name", "?BROWSENAMEITEM", "Browse by Name"),
                 item("Find &Duplicates...", "?DUPLICATESITEM", "Find addresses that are probably entered twice"),
             }),
        menu("&Report", "?REPORTMENU", "Print a report",
             {
                 item("Report by &Name", "?REPORTNAMEITEM", "Report by Name"),
                 item("Labels &3 * 9", "?ITEM15", ""),
                 item("Label &4 * 12", "?ITEM18", ""),
                 separator("?ITEM20"),
                 item("Labels &Landscape 7 * 5", "?ITEM16", ""),
                 separator("?ITEM21"),
                 item("Labels 3 * 7 &Boxed", "?ITEM17", ""),
                 item("Labels 3 * 8, s&uppress", "?ITEM19", ""),
                 item("Labels 4 * 10 &centered", "?ITEM22", ""),
                 item("Labels on Another &Sheet...", "?SHEETITEM",
                      "Print labels on a sheet of the label catalogue or of your own"),
                 item("&Envelopes...", "?ENVELOPESITEM", "Print the addresses on envelopes, one address an envelope"),
                 item("Choose &Addresses...", "?CHOOSEITEM", "Choose the addresses that the runs print"),
             }),
        menu("&Window", "", "Create and Arrange windows",
             {
                 item("T&ile", "?TILE", "Make all open windows visible", StandardAction::Tile),
                 item("&Cascade", "?CASCADE", "Stack all open windows", StandardAction::Cascade),
                 item("&Arrange Icons", "?ARRANGE", "Align all window icons", StandardAction::ArrangeIcons),
             }),
        menu("&Help", "", "Windows Help",
             {
                 item("&Contents", "?HELPINDEX", "View the contents of the help file",
                      StandardAction::HelpContents),
                 item("&Search for Help On...", "?HELPSEARCH", "Search for help on a subject",
                      StandardAction::HelpSearch),
                 item("&How to Use Help", "?HELPONHELP", "How to use Windows Help", StandardAction::HelpOnHelp),
             }),
    };
    return frame;
}
} // namespace

const rt::WindowDefinition MAIN_APPFRAME = makeFrame();

} // namespace defs
