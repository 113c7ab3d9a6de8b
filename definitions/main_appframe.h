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
    REPORTMENU = -10,
    REPORTNAMEITEM = -11,
    ITEM15 = -12,
    ITEM18 = -13,
    ITEM20 = -14,
    ITEM16 = -15,
    ITEM21 = -16,
    ITEM17 = -17,
    ITEM19 = -18,
    ITEM22 = -19,
    TILE = -20,
    CASCADE = -21,
    ARRANGE = -22,
    HELPINDEX = -23,
    HELPSEARCH = -24,
    HELPONHELP = -25,
};
} // namespace MAIN_APPFRAME_EQUATES

extern const rt::WindowDefinition MAIN_APPFRAME;

} // namespace defs
