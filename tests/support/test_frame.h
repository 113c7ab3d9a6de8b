#pragma once
// A plain application frame for tests that need one to hold windows.

#include "runtime/definitions.h"

namespace testing_support {

inline rt::WindowDefinition frameDefinition()
{
    rt::WindowDefinition frame;
    frame.label = "TEST$FRAME";
    frame.kind = rt::WindowKind::ApplicationFrame;
    frame.title = "Frame";
    frame.at = {0, 0, 300, 200};
    return frame;
}

} // namespace testing_support
