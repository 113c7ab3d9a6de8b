#include "definitions/progress_windows.h"

namespace defs {

namespace {
using rt::Color;
using rt::ControlDefinition;
using rt::ControlKind;

enum class Order { Labels, List };

rt::WindowDefinition makeProgress(std::string label, std::string title, std::string cancel, Order order)
{
    rt::WindowDefinition window;
    window.label = std::move(label);
    window.kind = rt::WindowKind::Window;
    window.title = std::move(title);
    window.at = {64, 43, 142, 59};
    window.font = rt::FontSpec{"Arial", 8, 700, std::nullopt};
    window.timer = 1;

    ControlDefinition user;
    user.equate = "?PROGRESS:USERSTRING";
    user.kind = ControlKind::DisplayString;
    user.at = {0, 3, 141, 10};
    user.text = "s20";
    user.centred = true;

    ControlDefinition frame;
    frame.kind = ControlKind::Box;
    frame.at = {15, 15, 111, 12};
    frame.frameLine = Color{0, 0, 0};
    frame.fill = Color{255, 255, 255};

    ControlDefinition trough;
    trough.kind = ControlKind::Box;
    trough.at = {21, 18, 100, 6};
    trough.frameLine = Color{0, 0, 0};
    trough.fill = Color{192, 192, 192};

    ControlDefinition bar;
    bar.equate = "?PROGRESS:THERMOMETER";
    bar.kind = ControlKind::Box;
    bar.at = {21, 18, 100, 6};
    bar.fill = Color{255, 0, 0};
    bar.gauge = true;

    ControlDefinition percentage;
    percentage.equate = "?PROGRESS:PCTTEXT";
    percentage.kind = ControlKind::DisplayString;
    percentage.at = {0, 30, 141, 10};
    percentage.text = "s20";
    percentage.centred = true;

    ControlDefinition button;
    button.equate = "?PROGRESS:CANCEL";
    button.kind = ControlKind::Button;
    button.at = {45, 42, 48, 12};
    button.text = std::move(cancel);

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
const rt::WindowDefinition REPORTBYNAME_PROGRESSWINDOW =
    makeProgress("REPORTBYNAME$PROGRESSWINDOW", "Verarbeitung", "Abbrechen", Order::List);

} // namespace defs
