#pragma once
// The six label layouts as a user measures them on the sheet, in
// millimetres: the table the tests hold the runs to.

#include "reports/labels.h"
#include "runtime/report/report_definition.h"
#include "runtime/threads/threads.h"

#include <ostream>

namespace report_testing {

struct Layout {
    const char* name;
    rt::Procedure procedure;
    bool landscape;
    int across;
    int down;
    int width; // of a label
    int height;
    bool framed;
    rt::Alignment alignment;
    int characters; // of each line
    int lineWidth;
    int tops[4]; // of the lines, within the label; every line starts 4 mm in
};

inline void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

// clang-format off
inline const Layout LAYOUTS[] = {
    {"LABELS39",     reports::LABELS39,     false, 3,  9, 65, 31, false, rt::Alignment::Left,   28, 57, {3, 9, 15, 21}},
    {"LABEL412",     reports::LABEL412,     false, 4, 12, 50, 23, false, rt::Alignment::Left,   21, 42, {2, 6, 10, 14}},
    {"LABELSLAND75", reports::LABELSLAND75, true,  7,  5, 40, 40, false, rt::Alignment::Left,   16, 32, {4, 12, 20, 28}},
    {"LABEL37B",     reports::LABEL37B,     false, 3,  7, 66, 40, true,  rt::Alignment::Left,   29, 58, {4, 12, 20, 28}},
    {"LABEL38S",     reports::LABEL38S,     false, 3,  8, 66, 35, false, rt::Alignment::Left,   29, 58, {3, 10, 17, 24}},
    {"LABEL410C",    reports::LABEL410C,    false, 4, 10, 50, 28, true,  rt::Alignment::Centre, 21, 42, {2, 7, 12, 17}},
};
// clang-format on

} // namespace report_testing
