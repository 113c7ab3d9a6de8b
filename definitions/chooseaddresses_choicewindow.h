#pragma once
// CHOOSEADDRESSES$CHOICEWINDOW: which addresses the runs print, inside the
// frame.

#include "runtime/windows/definitions.h"

namespace defs {

namespace CHOOSEADDRESSES_CHOICEWINDOW_EQUATES {
enum : int {
    PLZFROM_PROMPT = 1,
    PLZFROM = 2,
    PLZTO_PROMPT = 3,
    PLZTO = 4,
    CITY_PROMPT = 5,
    CITY = 6,
    NAMESFROM_PROMPT = 7,
    NAMESFROM = 8,
    NAMESTO_PROMPT = 9,
    NAMESTO = 10,
    COMPLETE = 11,
    COUNT = 12,
    ALL = 13,
    OK = 14,
    CANCEL = 15,
};
} // namespace CHOOSEADDRESSES_CHOICEWINDOW_EQUATES

extern const rt::WindowDefinition CHOOSEADDRESSES_CHOICEWINDOW;

} // namespace defs
