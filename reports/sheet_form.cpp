/*
 * Lets the user enter a new sheet or change one of their own. FormFields ties the window's entries
 * to text variables and to the fields of OwnSheetFields in one table, which showing, reading and
 * binding share. On Save the typed text goes through ownSheetOf, then the check for a name already
 * taken, then saveOwnSheet; a failure at any of these leaves the form open with what was typed.
 * The result holds a name only after a successful save.
 */
#include "reports/sheet_form.h"

#include "definitions/labelsonsheet_sheetform.h"
#include "reports/own_sheet.h"
#include "runtime/text/fixed_text.h"
#include "runtime/windows/message_box.h"
#include "runtime/windows/window.h"

#include <filesystem>

namespace reports {

using namespace defs::LABELSONSHEET_SHEETFORM_EQUATES;

namespace {

// The variables the window edits, all of them text, so that a half-typed or wrong number can stay
// on the form until ownSheetOf judges it.
struct FormFields {
    rt::Text<30> name;
    rt::Text<60> paper;
    rt::Text<7> paperWidth, paperHeight, labelWidth, labelHeight, corner, left, top, across, down;
    rt::Text<3> columns, rows;
    rt::Text<250> message;

    // Each entry of the form: its equate, its variable, its field.
    struct Entry {
        int equate;
        rt::FixedText* variable;
        std::string OwnSheetFields::*field;
    };
    // The table points at this object's own variables, so it is built at each call and must not
    // outlive the object. A new entry of the form needs a line here, and show, typed and bindings
    // then cover it.
    std::vector<Entry> entries()
    {
        return {{NAME, &name, &OwnSheetFields::name},
                {PAPER, &paper, &OwnSheetFields::paper},
                {PAPERWIDTH, &paperWidth, &OwnSheetFields::paperWidth},
                {PAPERHEIGHT, &paperHeight, &OwnSheetFields::paperHeight},
                {LABELWIDTH, &labelWidth, &OwnSheetFields::labelWidth},
                {LABELHEIGHT, &labelHeight, &OwnSheetFields::labelHeight},
                {CORNER, &corner, &OwnSheetFields::corner},
                {COLUMNS, &columns, &OwnSheetFields::columns},
                {ROWS, &rows, &OwnSheetFields::rows},
                {LEFT, &left, &OwnSheetFields::left},
                {TOP, &top, &OwnSheetFields::top},
                {HPITCH, &across, &OwnSheetFields::horizontalPitch},
                {VPITCH, &down, &OwnSheetFields::verticalPitch}};
    }
    void show(const OwnSheetFields& from)
    {
        for (const Entry& entry : entries())
            *entry.variable = from.*entry.field;
    }
    OwnSheetFields typed()
    {
        OwnSheetFields made;
        for (const Entry& entry : entries())
            made.*entry.field = entry.variable->clip();
        return made;
    }
    std::vector<rt::Binding> bindings()
    {
        std::vector<rt::Binding> bound;
        for (const Entry& entry : entries())
            bound.emplace_back(entry.equate, entry.variable);
        // The message is bound but is no entry: it is only shown, and never becomes part of the
        // sheet.
        bound.emplace_back(MESSAGE, &message);
        return bound;
    }
};

// A new sheet starts as A4 with 3 × 8 labels of 70 × 37 mm.
OwnSheetFields newSheet(const std::vector<rt::PaperSize>& papers)
{
    // The measures fill the page: 3 labels of 70 give the full 210 across, and 8 of 37 give 296,
    // which with the top margin of 0.5 ends at 296.5 of 297. If the catalogue has no paper with
    // the id A4, the same measures stand under the other paper.
    OwnSheetFields fields{"", defs::OTHER_PAPER, "210", "297", "70", "37", "0", "3", "8", "0", "0.5", "70", "37"};
    for (const rt::PaperSize& paper : papers)
        if (paper.id == "A4")
            fields.paper = paper.name;
    return fields;
}

void showPaper(rt::Window& window, const FormFields& fields)
{
    // Width and height can be typed only for the other paper; they are disabled for a paper chosen
    // by name.
    const bool other = fields.paper.clip() == defs::OTHER_PAPER;
    window.set(PAPERWIDTH, rt::Property::Disabled, other ? 0 : 1);
    window.set(PAPERHEIGHT, rt::Property::Disabled, other ? 0 : 1);
}

} // namespace

rt::Task<std::optional<std::string>> OWNSHEETFORM(std::optional<rt::Sheet> changing)
{
    // A copy, since the form waits for the user and the shared catalogue may be dropped and read
    // again meanwhile.
    const std::vector<rt::PaperSize> papers = rt::catalogue().papers();
    std::vector<std::string> paperNames;
    for (const rt::PaperSize& paper : papers)
        paperNames.push_back(paper.name);
    const rt::WindowDefinition definition = defs::makeSheetForm(paperNames);
    // Declared before the window, which is bound to these variables, so that they outlive it.
    FormFields fields;
    fields.show(changing ? fieldsOf(*changing) : newSheet(papers));
    rt::Window window(definition, fields.bindings());
    std::optional<std::string> saved;
    window.open();
    if (changing)
        window.set(0, rt::Property::Text, "Sheet of Your Own: " + changing->part);
    showPaper(window, fields);
    window.display();
    window.select(NAME);

    // Cancel and a successful save post CloseWindow and go on, so both leave through accept and
    // reach the close below.
    while (co_await window.accept()) {
        if (window.event() != rt::Event::Accepted)
            continue;
        if (window.field() == PAPER) {
            showPaper(window, fields);
            continue;
        }
        if (window.field() == CANCEL) {
            window.post(rt::Event::CloseWindow);
            continue;
        }
        if (window.field() != SAVE)
            continue;
        const auto made = ownSheetOf(fields.typed(), papers);
        if (const Refusal* refused = std::get_if<Refusal>(&made)) {
            fields.message = refused->message;
            window.display();
            window.select(refused->field);
            continue;
        }
        const rt::Sheet& sheet = std::get<rt::Sheet>(made);
        const std::string file = ownSheetFile(sheet.part);
        const std::string replacing = changing ? changing->file : std::string();
        std::error_code error;
        // A file of that name is a clash unless it is the very file being changed. Changing sheet
        // A and keeping its name passes; renaming it to an existing B is refused. The two paths
        // are compared as files, not by their spelling.
        if (std::filesystem::exists(file, error) &&
            !(changing && std::filesystem::equivalent(file, replacing, error))) {
            fields.message = "Name: a sheet of your own is already called " + sheet.part + ".";
            window.display();
            window.select(NAME);
            continue;
        }
        const std::string failure = saveOwnSheet(sheet, replacing);
        // The form stays open after the message, so the user can try again or cancel.
        if (!failure.empty()) {
            co_await rt::message("The sheet could not be saved. " + failure, "Sheet of Your Own",
                                 rt::Icon::Exclamation, rt::button::OK, rt::button::OK);
            continue;
        }
        // Set only here, so cancelling after a failed attempt still returns nothing.
        saved = sheet.part;
        window.post(rt::Event::CloseWindow);
    }
    window.close();
    co_return saved;
}

} // namespace reports
