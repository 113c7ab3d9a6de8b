#pragma once
// Whether the tests run under a window manager on a screen of their own.

namespace testing_support {

bool underWindowManager();

} // namespace testing_support
