/*
 * Numbers the menu entries that have an equate, counting down from -1 through the menu tree, each
 * menu before its own items.
 */
#pragma once
// MAIN$APPFRAME: the application frame with its menu bar and status bar.

#include "runtime/windows/definitions.h"

namespace defs {

namespace MAIN_APPFRAME_EQUATES {
enum : int {
    FILEMENU = -1,
    IMPORTITEM = -2,
    EXPORTITEM = -3,
    PRINTSETUP = -4,
    EXIT = -5,
    EDITMENU = -6,
    CUT = -7,
    COPY = -8,
    PASTE = -9,
    BROWSEMENU = -10,
    BROWSENAMEITEM = -11,
    DUPLICATESITEM = -12,
    REPORTMENU = -13,
    REPORTNAMEITEM = -14,
    ITEM15 = -15,
    ITEM18 = -16,
    // A separator, counted because it has an equate. The digits in the name are not the value:
    // ?ITEM20 is the seventeenth entry with an equate.
    ITEM20 = -17,
    ITEM16 = -18,
    ITEM21 = -19,
    ITEM17 = -20,
    ITEM19 = -21,
    ITEM22 = -22,
    SHEETITEM = -23,
    ENVELOPESITEM = -24,
    CHOOSEITEM = -25,
    TILE = -26,
    CASCADE = -27,
    ARRANGE = -28,
    HELPINDEX = -29,
    HELPSEARCH = -30,
    HELPONHELP = -31,
};
} // namespace MAIN_APPFRAME_EQUATES

extern const rt::WindowDefinition MAIN_APPFRAME;

} // namespace defs
