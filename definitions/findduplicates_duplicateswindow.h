#pragma once
// FINDDUPLICATES$DUPLICATESWINDOW: the groups of addresses that are
// probably one person or firm, inside the frame.

#include "runtime/windows/definitions.h"

namespace defs {

namespace FINDDUPLICATES_DUPLICATESWINDOW_EQUATES {
enum : int {
    SUMMARY = 1,
    LIST = 2,
    CHANGE = 3,
    DELETE = 4,
    CLOSE = 5,
};
} // namespace FINDDUPLICATES_DUPLICATESWINDOW_EQUATES

extern const rt::WindowDefinition FINDDUPLICATES_DUPLICATESWINDOW;

} // namespace defs
