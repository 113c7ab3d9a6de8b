#pragma once
// UPDATEPROC$FORMWINDOW: the form that adds or changes one address.

#include "runtime/windows/definitions.h"

namespace defs {

namespace UPDATEPROC_FORMWINDOW_EQUATES {
enum : int {
    ADR_NAME_PROMPT = 1,
    ADR_NAME = 2,
    ADR_ZUSATZ_PROMPT = 3,
    ADR_ZUSATZ = 4,
    ADR_STRASSE_PROMPT = 5,
    ADR_STRASSE = 6,
    ADR_PLZ_PROMPT = 7,
    ADR_PLZ = 8,
    ADR_ORT_PROMPT = 9,
    ADR_ORT = 10,
    OK = 11,
    CANCEL = 12,
    ACTIONMESSAGE = 13,
    PRINTLABEL = 14,
    PRINTENVELOPE = 15,
};
} // namespace UPDATEPROC_FORMWINDOW_EQUATES

extern const rt::WindowDefinition UPDATEPROC_FORMWINDOW;

} // namespace defs
