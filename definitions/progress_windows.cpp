/*
 * Builds the constant definitions of the windows that show how far a run has got. Each comes out
 * of makeProgress, which assembles the controls from centredText and box and lists them in one of
 * two orders. That order has to agree with the equate enums in the header, because a run addresses
 * its controls by those numbers. The constants are filled by function calls at program start, so
 * initialisers in other source files cannot count on them being ready.
 */
#include "definitions/progress_windows.h"

namespace defs {

namespace {
using rt::Color;
using rt::ControlDefinition;
using rt::ControlKind;

// Labels has the percentage after the bar, List before it. The header's enums number only the
// named controls, so the percentage is 3 under Labels and 2 under List.
enum class Order { Labels, List };

// A line of text across the window, 20 characters.
ControlDefinition centredText(std::string equate, int y)
{
    ControlDefinition text;
    text.equate = std::move(equate);
    text.kind = ControlKind::DisplayString;
    text.at = {0, y, 141, 10};
    text.text = "s20";
    text.centred = true;
    return text;
}

ControlDefinition box(std::string equate, rt::Rect at, std::optional<Color> line, Color fill)
{
    ControlDefinition made;
    made.equate = std::move(equate);
    made.kind = ControlKind::Box;
    made.at = at;
    made.frameLine = line;
    made.fill = fill;
    return made;
}

rt::WindowDefinition makeProgress(std::string label, std::string title, std::string cancel, Order order)
{
    rt::WindowDefinition window;
    window.label = std::move(label);
    window.kind = rt::WindowKind::Window;
    window.title = std::move(title);
    window.at = {64, 43, 142, 59};
    window.font = rt::FontSpec{"Arial", 8, 700, std::nullopt};
    // The duplicate search reads one batch at each timer event, so without the timer it would not
    // advance.
    window.timer = 1;

    const ControlDefinition user = centredText("?PROGRESS:USERSTRING", 3);

    const ControlDefinition frame = box({}, {15, 15, 111, 12}, Color{0, 0, 0}, Color{255, 255, 255});
    // The trough is 100 units wide, so the bar's width can be set to the percentage itself: 750 of
    // 3000 addresses give 25, a quarter of the trough.
    const ControlDefinition trough = box({}, {21, 18, 100, 6}, Color{0, 0, 0}, Color{192, 192, 192});
    // Its width is set as the run goes on.
    ControlDefinition bar = box("?PROGRESS:THERMOMETER", {21, 18, 100, 6}, std::nullopt, Color{255, 0, 0});
    bar.gauge = true;

    const ControlDefinition percentage = centredText("?PROGRESS:PCTTEXT", 30);

    ControlDefinition button;
    button.equate = "?PROGRESS:CANCEL";
    button.kind = ControlKind::Button;
    button.at = {45, 42, 48, 12};
    button.text = std::move(cancel);

    // Frame and trough have no equate and take no number, but they stay ahead of the bar that lies
    // on them.
    if (order == Order::Labels)
        window.controls = {user, frame, trough, bar, percentage, button};
    else
        window.controls = {user, percentage, frame, trough, bar, button};
    return window;
}

rt::WindowDefinition labels(std::string procedure)
{
    return makeProgress(procedure + "$PROGRESSWINDOW", "Processing", "Cancel", Order::Labels);
}
} // namespace

const rt::WindowDefinition LABELS39_PROGRESSWINDOW = labels("LABELS39");
const rt::WindowDefinition LABEL412_PROGRESSWINDOW = labels("LABEL412");
const rt::WindowDefinition LABELSLAND75_PROGRESSWINDOW = labels("LABELSLAND75");
const rt::WindowDefinition LABEL37B_PROGRESSWINDOW = labels("LABEL37B");
const rt::WindowDefinition LABEL38S_PROGRESSWINDOW = labels("LABEL38S");
const rt::WindowDefinition LABEL410C_PROGRESSWINDOW = labels("LABEL410C");
const rt::WindowDefinition LABELSONSHEET_PROGRESSWINDOW = labels("LABELSONSHEET");
const rt::WindowDefinition ENVELOPES_PROGRESSWINDOW = labels("ENVELOPES");
// Needs the REPORTBYNAME equates: number 2 is the percentage here, where the LABELS enum has the
// thermometer.
const rt::WindowDefinition REPORTBYNAME_PROGRESSWINDOW =
    makeProgress("REPORTBYNAME$PROGRESSWINDOW", "Verarbeitung", "Abbrechen", Order::List);
const rt::WindowDefinition IMPORTADDRESSES_PROGRESSWINDOW =
    makeProgress("IMPORTADDRESSES$PROGRESSWINDOW", "Importing", "Cancel", Order::Labels);
const rt::WindowDefinition EXPORTADDRESSES_PROGRESSWINDOW =
    makeProgress("EXPORTADDRESSES$PROGRESSWINDOW", "Exporting", "Cancel", Order::Labels);
const rt::WindowDefinition FINDDUPLICATES_PROGRESSWINDOW =
    makeProgress("FINDDUPLICATES$PROGRESSWINDOW", "Searching", "Cancel", Order::Labels);

} // namespace defs
