#pragma once
// INFO$WINDOW: the information window shown at start.

#include "runtime/windows/definitions.h"

namespace defs {

namespace INFO_WINDOW_EQUATES {
enum : int {
    BOX2 = 1,
    BOX3 = 2,
    STRING1 = 3,
    STRING2 = 4,
};
} // namespace INFO_WINDOW_EQUATES

extern const rt::WindowDefinition INFO_WINDOW;

} // namespace defs
