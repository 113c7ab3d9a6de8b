#pragma once
// MAIN$APPFRAME: the application frame with its menu bar and status bar.

#include "runtime/windows/definitions.h"

namespace defs {

namespace MAIN_APPFRAME_EQUATES {
enum : int {
    FILEMENU = -1,
    PRINTSETUP = -2,
    EXIT = -3,
    EDITMENU = -4,
    CUT = -5,
    COPY = -6,
    PASTE = -7,
    BROWSEMENU = -8,
    BROWSENAMEITEM = -9,
    DUPLICATESITEM = -10,
    REPORTMENU = -11,
    REPORTNAMEITEM = -12,
    ITEM15 = -13,
    ITEM18 = -14,
    ITEM20 = -15,
    ITEM16 = -16,
    ITEM21 = -17,
    ITEM17 = -18,
    ITEM19 = -19,
    ITEM22 = -20,
    SHEETITEM = -21,
    CHOOSEITEM = -22,
    TILE = -23,
    CASCADE = -24,
    ARRANGE = -25,
    HELPINDEX = -26,
    HELPSEARCH = -27,
    HELPONHELP = -28,
};
} // namespace MAIN_APPFRAME_EQUATES

extern const rt::WindowDefinition MAIN_APPFRAME;

} // namespace defs
