#pragma once
// What a drawing control shows: a sheet of paper with outlines on it (the
// labels of a sheet) and a laid-out page over them (the first labels as
// they will print), scaled to fit the control. The procedure owns it,
// binds it when it creates the window, and changes it before a redisplay.
//
//   rt::Drawing sheet;
//   rt::Window window(definition, {{DRAWING, &sheet}});
//   sheet.outlines = ...; window.display();

#include "runtime/report/page.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {

struct Drawing {
    Length width; // of the paper; nothing is drawn while it has none
    Length height;
    std::vector<LengthRect> outlines;
    bool roundOutlines = false; // ellipses in the outlines' boxes
    std::optional<Page> page;
    std::string description; // what assistive technology reads of it
};

} // namespace rt
