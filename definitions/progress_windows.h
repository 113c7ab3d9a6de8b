#pragma once
// The progress windows of the print runs, one per report procedure: a
// thermometer bar in a trough, the percentage as text, a Cancel button.

#include "runtime/windows/definitions.h"

namespace defs {

// The six label runs' windows, the import's, the export's and the
// duplicate search's:
// the percentage text after the bar.
namespace LABELS_PROGRESSWINDOW_EQUATES {
enum : int {
    PROGRESS_USERSTRING = 1,
    PROGRESS_THERMOMETER = 2,
    PROGRESS_PCTTEXT = 3,
    PROGRESS_CANCEL = 4,
};
} // namespace LABELS_PROGRESSWINDOW_EQUATES

// The list run's window: the percentage text right after the user text.
namespace REPORTBYNAME_PROGRESSWINDOW_EQUATES {
enum : int {
    PROGRESS_USERSTRING = 1,
    PROGRESS_PCTTEXT = 2,
    PROGRESS_THERMOMETER = 3,
    PROGRESS_CANCEL = 4,
};
} // namespace REPORTBYNAME_PROGRESSWINDOW_EQUATES

extern const rt::WindowDefinition LABELS39_PROGRESSWINDOW;
extern const rt::WindowDefinition LABEL412_PROGRESSWINDOW;
extern const rt::WindowDefinition LABELSLAND75_PROGRESSWINDOW;
extern const rt::WindowDefinition LABEL37B_PROGRESSWINDOW;
extern const rt::WindowDefinition LABEL38S_PROGRESSWINDOW;
extern const rt::WindowDefinition LABEL410C_PROGRESSWINDOW;
// Labels on a sheet of the catalogue or of the user's own.
extern const rt::WindowDefinition LABELSONSHEET_PROGRESSWINDOW;
// Envelopes, one a page.
extern const rt::WindowDefinition ENVELOPES_PROGRESSWINDOW;
extern const rt::WindowDefinition REPORTBYNAME_PROGRESSWINDOW;
// How far a long import has got.
extern const rt::WindowDefinition IMPORTADDRESSES_PROGRESSWINDOW;
// How far a long export has got.
extern const rt::WindowDefinition EXPORTADDRESSES_PROGRESSWINDOW;
// How far the search for duplicates has got.
extern const rt::WindowDefinition FINDDUPLICATES_PROGRESSWINDOW;

} // namespace defs
