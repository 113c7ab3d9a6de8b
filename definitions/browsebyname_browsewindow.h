#pragma once
// BROWSEBYNAME$BROWSEWINDOW: the addresses in name order, inside the frame.

#include "runtime/windows/definitions.h"

namespace defs {

namespace BROWSEBYNAME_BROWSEWINDOW_EQUATES {
enum : int {
    LIST = 1,
    INSERT = 2,
    CHANGE = 3,
    DELETE = 4,
    SELECT = 5,
    CLOSE = 6,
    PRINTLABEL = 7,
    PRINTENVELOPE = 8,
};
} // namespace BROWSEBYNAME_BROWSEWINDOW_EQUATES

extern const rt::WindowDefinition BROWSEBYNAME_BROWSEWINDOW;

} // namespace defs
