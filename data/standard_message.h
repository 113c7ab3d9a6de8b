#pragma once
// The numbered standard messages of the data layer: every warning, error and
// confirmation question goes through STANDARDMESSAGE, which shows a fixed
// message box for the number and returns the code of the button pressed,
// or stops the program where the message says so.

#include "runtime/threads/task.h"

#include <string>

namespace data {

// Shows message `number` (1 to 32) with the caller's texts built in, and
// waits for the answer. Texts are taken without their trailing blanks; an
// empty text is inserted as nothing. The error description in a message is
// that of the calling thread's last file operation, taken before the box
// shows. A number outside 1 to 32 shows nothing and returns 0.
rt::Task<int> STANDARDMESSAGE(int number, std::string text1 = {}, std::string text2 = {},
                              std::string text3 = {}, std::string text4 = {});

// The calling thread's last file error as the messages describe it: our
// text and the code, or for code 90 the driver's text and code.
std::string errorDescription();

} // namespace data
