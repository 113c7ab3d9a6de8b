/*
 * Builds the form for a user's own sheet at each call, since its list of papers is known only at
 * run time. The controls are appended one after another, and their order must match the header's
 * equates 1 to 29. A small helper adds each measure as a prompt followed by its entry, which is
 * why prompts have odd numbers and entries even ones up to 26.
 */
#include "definitions/labelsonsheet_sheetform.h"

namespace defs {

namespace {
using rt::control;
using rt::ControlKind;
using rt::DEFAULT;

// A prompt and its entry on one line of the form.
void field(std::vector<rt::ControlDefinition>& controls, const char* prompt, const char* promptText,
           const char* equate, const char* picture, int y)
{
    // The prompt lies 3 lower than the entry so that its text lines up with the text inside the
    // entry's frame.
    controls.push_back(control(prompt, ControlKind::Prompt, promptText, {8, y + 3, DEFAULT, DEFAULT}));
    controls.push_back(control(equate, ControlKind::Entry, picture, {110, y, 60, DEFAULT}));
}
} // namespace

rt::WindowDefinition makeSheetForm(const std::vector<std::string>& papers)
{
    rt::WindowDefinition window;
    window.label = "LABELSONSHEET$SHEETFORM";
    window.kind = rt::WindowKind::Window;
    window.title = "Sheet of Your Own";
    window.at = {DEFAULT, DEFAULT, 250, 262};
    window.font = rt::FontSpec{"Arial", 8, 400, std::nullopt};

    // Joins the names with bars: A4 and Letter give "A4|Letter|Other (width and height below)".
    // OTHER_PAPER is always last, so its position counted from zero equals papers.size(), and with
    // no papers it is the only choice. A bar inside a paper's name would split it into two
    // entries.
    std::string choices;
    for (const std::string& paper : papers)
        choices += paper + "|";
    choices += OTHER_PAPER;

    // A reference, so each push_back goes straight into the window that is returned.
    std::vector<rt::ControlDefinition>& controls = window.controls;
    controls.push_back(control("?NAME:PROMPT", ControlKind::Prompt, "&Name:", {8, 9, DEFAULT, DEFAULT}));
    controls.push_back(control("?NAME", ControlKind::Entry, "s30", {110, 6, 132, DEFAULT}));
    controls.push_back(control("?PAPER:PROMPT", ControlKind::Prompt, "&Paper:", {8, 25, DEFAULT, DEFAULT}));
    controls.push_back(control("?PAPER", ControlKind::Choice, choices, {110, 22, 132, DEFAULT}));
    // Rows are 14 apart within a group and 18 between groups: 38 and 52 for the paper, then 70 to
    // 98 for the label, 116 and 130 for the counts, 148 to 190 for the position and pitch.
    field(controls, "?PAPERWIDTH:PROMPT", "Paper &width (mm):", "?PAPERWIDTH", "s7", 38);
    field(controls, "?PAPERHEIGHT:PROMPT", "Paper h&eight (mm):", "?PAPERHEIGHT", "s7", 52);
    field(controls, "?LABELWIDTH:PROMPT", "&Label width (mm):", "?LABELWIDTH", "s7", 70);
    field(controls, "?LABELHEIGHT:PROMPT", "Label hei&ght (mm):", "?LABELHEIGHT", "s7", 84);
    field(controls, "?CORNER:PROMPT", "&Corner radius (mm):", "?CORNER", "s7", 98);
    field(controls, "?COLUMNS:PROMPT", "C&olumns:", "?COLUMNS", "s3", 116);
    field(controls, "?ROWS:PROMPT", "&Rows:", "?ROWS", "s3", 130);
    field(controls, "?LEFT:PROMPT", "First label's le&ft (mm):", "?LEFT", "s7", 148);
    field(controls, "?TOP:PROMPT", "First label's &top (mm):", "?TOP", "s7", 162);
    field(controls, "?HPITCH:PROMPT", "&Horizontal pitch (mm):", "?HPITCH", "s7", 176);
    field(controls, "?VPITCH:PROMPT", "&Vertical pitch (mm):", "?VPITCH", "s7", 190);
    controls.push_back(control("?MESSAGE", ControlKind::DisplayString, "s200", {8, 208, 234, 28}));
    rt::ControlDefinition save = control("?SAVE", ControlKind::Button, "&Save", {142, 242, 46, 14});
    // Set before push_back, which stores a copy.
    save.defaultButton = true;
    controls.push_back(save);
    controls.push_back(control("?CANCEL", ControlKind::Button, "Cancel", {196, 242, 46, 14}));
    return window;
}

} // namespace defs
