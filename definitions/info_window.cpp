/*
 * Describes the information window as data: two nested coloured boxes with two lines of text on
 * them. It is built once during static initialisation. The controls are listed from back to front,
 * and the same order gives the equates 1 to 4 in the header.
 */
#include "definitions/info_window.h"

namespace defs {

namespace {
rt::WindowDefinition makeInfo()
{
    using rt::ControlKind;
    using rt::DEFAULT;
    rt::WindowDefinition info;
    info.label = "INFO$WINDOW";
    info.kind = rt::WindowKind::Window;
    info.title = "Info";
    info.at = {28, 27, 288, 152};
    info.font = rt::FontSpec{"Arial", 8, 700, std::nullopt};

    // Covers the whole 288 by 152 window, so its size has to follow the window's.
    rt::ControlDefinition teal;
    teal.equate = "?BOX2";
    teal.kind = ControlKind::Box;
    teal.at = {0, 0, 288, 152};
    teal.fill = rt::Color{64, 128, 128};

    // Inset by 4 on every side (4 + 280 = 284, 4 + 144 = 148), which leaves a teal border 4 wide.
    rt::ControlDefinition grey;
    grey.equate = "?BOX3";
    grey.kind = ControlKind::Box;
    grey.at = {4, 4, 280, 144};
    grey.fill = rt::Color{192, 192, 192};

    rt::ControlDefinition title;
    title.equate = "?STRING1";
    title.kind = ControlKind::FixedText;
    title.at = {77, 16, DEFAULT, DEFAULT};
    title.text = "VANTRIS Template";
    title.font = rt::FontSpec{"Times New Roman", 22, 700, rt::Color{0, 0, 255}};

    rt::ControlDefinition subtitle;
    subtitle.equate = "?STRING2";
    subtitle.kind = ControlKind::FixedText;
    subtitle.at = {106, 47, DEFAULT, DEFAULT};
    subtitle.text = "Demoprogramm";
    subtitle.font = rt::FontSpec{"Times New Roman", 14, 700, std::nullopt};

    info.controls = {teal, grey, title, subtitle};
    return info;
}
} // namespace

const rt::WindowDefinition INFO_WINDOW = makeInfo();

} // namespace defs
