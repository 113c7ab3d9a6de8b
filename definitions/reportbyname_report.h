#pragma once
// REPORTBYNAME$REPORT: the address list, in thousandths of an inch, one
// block of four lines per address between an empty page header and footer.

#include "runtime/report/report_definition.h"

namespace defs {

namespace REPORTBYNAME_REPORT_BANDS {
enum : int {
    PAGEHEADER = 1,
    DETAIL = 2,
    PAGEFOOTER = 3,
};
} // namespace REPORTBYNAME_REPORT_BANDS

// The block's height, which the lines leave open: the last line starts
// 0.6 inch down and is one line of Arial 10 high, so 0.8 inch holds it
// with the same gap below it as between the lines.
inline constexpr int REPORTBYNAME_BLOCK_HEIGHT = 800;

extern const rt::ReportDefinition REPORTBYNAME_REPORT;

} // namespace defs
