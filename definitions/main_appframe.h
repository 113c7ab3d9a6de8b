#pragma once
// MAIN$APPFRAME: the application frame with its menu bar and status bar.

#include "runtime/windows/definitions.h"

namespace defs {

namespace MAIN_APPFRAME_EQUATES {
enum : int {
    FILEMENU = -1,
    IMPORTITEM = -2,
    PRINTSETUP = -3,
    EXIT = -4,
    EDITMENU = -5,
    CUT = -6,
    COPY = -7,
    PASTE = -8,
    BROWSEMENU = -9,
    BROWSENAMEITEM = -10,
    DUPLICATESITEM = -11,
    REPORTMENU = -12,
    REPORTNAMEITEM = -13,
    ITEM15 = -14,
    ITEM18 = -15,
    ITEM20 = -16,
    ITEM16 = -17,
    ITEM21 = -18,
    ITEM17 = -19,
    ITEM19 = -20,
    ITEM22 = -21,
    SHEETITEM = -22,
    CHOOSEITEM = -23,
    TILE = -24,
    CASCADE = -25,
    ARRANGE = -26,
    HELPINDEX = -27,
    HELPSEARCH = -28,
    HELPONHELP = -29,
};
} // namespace MAIN_APPFRAME_EQUATES

extern const rt::WindowDefinition MAIN_APPFRAME;

} // namespace defs
