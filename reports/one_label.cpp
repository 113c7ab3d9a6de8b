#include "reports/one_label.h"

#include "definitions/label_reports.h"
#include "definitions/printlabel_sheetwindow.h"
#include "reports/label_lines.h"
#include "reports/labels.h"
#include "reports/straight_run.h"
#include "runtime/catalogue/catalogue.h"
#include "runtime/catalogue/kept_choice.h"
#include "runtime/report/print_settings.h"
#include "runtime/report/report.h"
#include "runtime/windows/message_box.h" // the cursor
#include "runtime/windows/window.h"

#include <algorithm>
#include <vector>

namespace reports {

using data::ADR;

namespace {

// The layout a key of Print Setup's names ("LABELS39"), the sheet last
// chosen for "LABELSONSHEET"; nothing for one the program does not have.
std::optional<LabelTarget> targetNamed(const std::string& key)
{
    for (const LabelLayout& layout : labelLayouts())
        if (rt::reportKey(*layout.report) == key)
            return layoutTarget(*layout.report);
    const rt::KeptSheetChoice kept = rt::keptSheetChoice();
    if (kept.sheet.empty())
        return std::nullopt;
    const rt::Sheet* sheet = rt::catalogue().find(kept.sheet);
    if (!sheet)
        return std::nullopt;
    SheetChoices choices;
    choices.centred = kept.centred;
    choices.closeUp = kept.closeUp;
    choices.framed = kept.framed;
    choices.fontSize = kept.fontSize;
    // A tall label's lines run as they did when it last printed.
    choices.turned = turnable(*sheet) &&
                     std::find(kept.turnedSheets.begin(), kept.turnedSheets.end(), sheet->name()) != kept.turnedSheets.end();
    LabelTarget target = sheetTarget(*sheet, choices);
    if (rt::reportKey(target.report) != key)
        return std::nullopt;
    return target;
}

// Before the first label run: the user says which sheet is in the printer.
rt::Task<std::optional<LabelTarget>> askForSheet()
{
    using namespace defs::PRINTLABEL_SHEETWINDOW_EQUATES;
    std::vector<std::string> keys;
    std::vector<std::string> names;
    for (const rt::LabelSheet& sheet : rt::labelSheets()) {
        keys.push_back(rt::reportKey(*sheet.report));
        names.push_back(sheet.menuText);
    }
    const rt::WindowDefinition definition = defs::printLabelSheetWindow(names);
    rt::Text<80> chosen;
    chosen = names.front();
    rt::Window window(definition, {{SHEET, &chosen}});
    window.open();
    window.select(SHEET);
    bool ok = false;
    while (co_await window.accept()) {
        if (window.event() == rt::Event::OpenWindow || window.event() == rt::Event::GainFocus)
            window.display();
        if (window.event() != rt::Event::Accepted)
            continue;
        if (window.field() == OK) {
            ok = true;
            window.post(rt::Event::CloseWindow);
        } else if (window.field() == CANCEL) {
            window.post(rt::Event::CloseWindow);
        }
    }
    window.close();
    if (!ok)
        co_return std::nullopt;
    for (size_t index = 0; index < names.size(); ++index)
        if (chosen.clip() == names[index])
            co_return targetNamed(keys[index]);
    co_return std::nullopt;
}

} // namespace

LabelTarget layoutTarget(const rt::ReportDefinition& layout)
{
    for (const LabelLayout& known : labelLayouts())
        if (known.report == &layout)
            return {layout, known.compose};
    return {layout, postalCodeFirst};
}

LabelTarget sheetTarget(const rt::Sheet& sheet, const SheetChoices& choices)
{
    return {sheetReport(sheet, choices), choices.closeUp ? postalCodeFirstClosedUp : postalCodeFirst};
}

std::optional<LabelTarget> lastUsedSheet()
{
    const std::string last = rt::printSettings().lastSheet();
    if (last.empty())
        return std::nullopt;
    return targetNamed(last);
}

rt::Task<> printOneLabel(data::AdrRecord address, LabelTarget target)
{
    // The job is named for the address, so that its file and notice say whose label it is.
    const std::string name = address.NAME.clip();
    if (!name.empty())
        target.report.title = rt::reportName(target.report) + " - " + name; // a dash, as a file name may hold it
    const int places = rt::labelsPerPage(target.report);
    const int start = rt::printSettings().startLabel(target.report);
    const int at = start <= places ? start : 1;

    rt::Text<40> ORT;
    rt::Report report(target.report, {&ADR->NAME, &ADR->ZUSATZ, &ADR->STRASSE, &ORT});
    report.useLabelByLabel();
    if (places > 1)
        report.addToNotice("label " + std::to_string(at) + " of " + std::to_string(places));
    rt::setCursor(rt::Cursor::Busy);
    // The 3 × 8 layout's closing up moves the buffer's lines.
    co_await printOneAddress(report, address, [&] { target.compose(ORT); }, defs::LABELS_REPORT_BANDS::DETAIL);
    rt::setCursor(rt::Cursor::Normal);
}

rt::Task<> printLabelNow(data::AdrRecord address)
{
    std::optional<LabelTarget> target = lastUsedSheet();
    if (!target)
        target = co_await askForSheet();
    if (target)
        co_await printOneLabel(std::move(address), std::move(*target));
}

} // namespace reports
