#pragma once
// The report definitions of the six label layouts, in millimetres: one
// detail band, the label, with an optional frame and four text lines bound
// to name, addition line, street and the composed postal code and city;
// an empty page form over the whole body.

#include "runtime/report/report_definition.h"

namespace defs {

// The bands of every label report, by number.
namespace LABELS_REPORT_BANDS {
enum : int {
    DETAIL = 1,
    PAGEFORM = 2,
};
} // namespace LABELS_REPORT_BANDS

// What stands between the city and the postal code of a line that puts
// the city first; a cut of that line leaves the code whole after it.
inline constexpr const char* CITY_BEFORE_CODE = ", ";

extern const rt::ReportDefinition LABELS39_REPORT;
extern const rt::ReportDefinition LABEL412_REPORT;
extern const rt::ReportDefinition LABELSLAND75_REPORT;
extern const rt::ReportDefinition LABEL37B_REPORT;
extern const rt::ReportDefinition LABEL38S_REPORT;
extern const rt::ReportDefinition LABEL410C_REPORT;

} // namespace defs
