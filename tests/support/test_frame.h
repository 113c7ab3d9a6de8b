#pragma once
// A plain application frame for tests that need one to hold windows, and
// a plain window.

#include "runtime/windows/definitions.h"

#include <string>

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

// A window with one push button "?PUSH" (equate 1), inside the frame or
// on its own.
inline rt::WindowDefinition windowWithButton(std::string label, bool mdiChild = false)
{
    rt::WindowDefinition window;
    window.label = std::move(label);
    window.title = window.label;
    window.mdiChild = mdiChild;
    window.at = {10, 10, 120, 60};
    rt::ControlDefinition button;
    button.equate = "?PUSH";
    button.kind = rt::ControlKind::Button;
    button.text = "Push";
    button.at = {5, 5, 40, 12};
    window.controls = {button};
    return window;
}

} // namespace testing_support
