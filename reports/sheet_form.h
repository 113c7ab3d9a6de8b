#pragma once
// The form of a sheet of the user's own: a new one, or one to change.
// Save checks every field and keeps the sheet only when all are right;
// a wrong one is named in the form's message line and gets the focus.

#include "runtime/catalogue/sheet.h"
#include "runtime/threads/task.h"

#include <optional>
#include <string>

namespace reports {

// Runs on its caller's thread while the caller's windows wait. The name of
// the sheet saved, or nothing when the form was cancelled.
rt::Task<std::optional<std::string>> OWNSHEETFORM(std::optional<rt::Sheet> changing);

} // namespace reports
