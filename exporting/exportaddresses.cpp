// EXPORTADDRESSES: the window shows the format, which addresses and how
// many they are; Export... asks for the file in a save dialog, and a file
// that is there is replaced only after a question. The addresses go
// through the batch program's own export and are written whole: a long
// export shows its progress, and its Cancel leaves no file. A message
// tells where they went.

#include "exporting/exportaddresses.h"

#include "choice/current_choice.h"
#include "data/adr.h"
#include "data/adr_file.h"
#include "data/globals.h"
#include "definitions/exportaddresses_exportwindow.h"
#include "definitions/progress_windows.h"
#include "exchange/export.h"
#include "exchange/transfer.h"
#include "reports/stepped_work.h"
#include "runtime/files/keyed_file.h"
#include "runtime/output/whole_file.h"
#include "runtime/text/counted.h"
#include "runtime/windows/file_dialog.h"
#include "runtime/windows/message_box.h"
#include "runtime/windows/window.h"

#include <filesystem>

namespace exporting {

using namespace data;
using namespace defs::EXPORTADDRESSES_EXPORTWINDOW_EQUATES;

namespace {

const char* const CAPTION = "Export Addresses";
// An export this small is over in a moment: no progress window.
constexpr long SMALL_EXPORT = 2000;
// Addresses read at each tick of the progress window.
constexpr long STEP = 2000;

// The window's variables: what the user chose.
struct Choices {
    rt::Text<10> format;
    rt::Text<10> separator;
    std::int32_t byteOrderMark = 0;
    std::int32_t chosenOnly = 0;
    rt::Text<80> choiceLine;
    std::int32_t complete = 0;
    rt::Text<80> countLine;
    // The choice in force when the window opened, as it names it.
    choice::AddressChoice inForce;

    bool csv() const { return format.clip() != "vCard"; }
    exchange::ExportOptions options() const
    {
        exchange::ExportOptions made;
        made.format = csv() ? exchange::Format::Csv : exchange::Format::Vcard;
        made.separator = separator.clip() == "Semicolon" ? ';' : separator.clip() == "Tab" ? '\t' : ',';
        made.byteOrderMark = csv() && byteOrderMark != 0;
        return made;
    }
    // The current choice or every address, complete ones only where asked.
    choice::AddressChoice addresses() const
    {
        choice::AddressChoice chosen = chosenOnly != 0 ? inForce : choice::AddressChoice{};
        chosen.complete = complete != 0;
        return chosen;
    }
};

void show(rt::Window& window, Choices& choices)
{
    for (int equate : {SEPARATOR_PROMPT, SEPARATOR, BOM})
        window.set(equate, rt::Property::Disabled, choices.csv() ? 0 : 1);
    const long all = rt::recordCount(ADR);
    const long chosen = choice::countOf(choices.addresses());
    choices.countLine = choices.addresses().all()
                            ? "All " + rt::counted(all, "address", "addresses") + " of the file are exported."
                            : std::to_string(chosen) + " of " + rt::counted(all, "address", "addresses") +
                                  " are exported.";
    window.display();
}

rt::FileQuestion saveQuestion(bool csv)
{
    if (csv)
        return {rt::FileQuestion::Save, CAPTION, {"CSV files (*.csv)", "All files (*)"}, "Adressen.csv", "csv"};
    return {rt::FileQuestion::Save, CAPTION, {"vCard files (*.vcf)", "All files (*)"}, "Adressen.vcf", "vcf"};
}

// The file the user chose to write, once asked whether to replace one that
// is there; empty when the user thought better of it.
rt::Task<std::string> targetFile(bool csv)
{
    const std::string path = co_await rt::chooseFile(saveQuestion(csv));
    if (path.empty())
        co_return std::string();
    const std::string refusal = rt::outputRefusal(path);
    if (!refusal.empty()) {
        co_await rt::message(refusal + " Nothing was exported.", CAPTION, rt::Icon::Exclamation, rt::button::OK,
                             rt::button::OK);
        co_return std::string();
    }
    std::error_code unknown;
    if (!std::filesystem::exists(path, unknown))
        co_return path;
    const int answer =
        co_await rt::message(path + " is there already.\n\nReplace it with the exported addresses?", CAPTION,
                             rt::Icon::Question, rt::button::YES | rt::button::NO, rt::button::NO);
    co_return answer == rt::button::YES ? path : std::string();
}

struct Exported {
    std::string message; // empty when the frame is closing down
    bool done = false;
};

// Writes the chosen addresses into the file, whole.
rt::Task<Exported> exportInto(std::string path, exchange::ExportOptions options, choice::AddressChoice chosen)
{
    rt::WholeFile out(path);
    if (!out.open())
        co_return Exported{out.error() + " Nothing was exported."};
    const long total = choice::takeForThisThread(chosen);
    exchange::Exporter exporter(options, [&out](std::string_view piece) { return out.write(piece); });
    bool cancelled = false;
    bool closingDown = false;
    if (total <= SMALL_EXPORT) {
        rt::setCursor(rt::Cursor::Busy);
        while (exporter.step(STEP)) {
        }
        rt::setCursor(rt::Cursor::Normal);
    } else {
        closingDown = co_await reports::withProgress(
            defs::EXPORTADDRESSES_PROGRESSWINDOW, "Exporting addresses",
            {[&exporter] { return exporter.step(STEP); },
             [&exporter, &cancelled] { cancelled = cancelled || !exporter.finished(); },
             [&exporter] { return exporter.result().exported; }, total});
    }
    const std::string readError = rt::errorText() + (rt::driverErrorText().empty() ? "" : ": " + rt::driverErrorText());
    choice::releaseForThisThread();
    const exchange::ExportResult& result = exporter.result();
    Exported exported;
    if (cancelled) {
        out.discard();
        exported.message = "The export was cancelled: no file was written.";
    } else if (result.readFailed) {
        out.discard();
        exported.message = "The addresses cannot be read: " + readError + ". Nothing was exported.";
    } else if (result.writeFailed || !out.commit()) {
        exported.message = out.error() + " Nothing was exported.";
    } else {
        exported.done = true;
        exported.message = rt::counted(result.exported, "address", "addresses") + " exported to " + path;
        if (!chosen.all())
            exported.message += " (" + choice::describe(chosen) + ")";
        exported.message += ".";
    }
    if (closingDown)
        exported.message.clear();
    co_return exported;
}

} // namespace

rt::Task<> EXPORTADDRESSES()
{
    Choices choices;
    rt::Window window(defs::EXPORTADDRESSES_EXPORTWINDOW, {{FORMAT, &choices.format},
                                                           {SEPARATOR, &choices.separator},
                                                           {BOM, &choices.byteOrderMark},
                                                           {CHOSEN, &choices.chosenOnly},
                                                           {CHOICE, &choices.choiceLine},
                                                           {COMPLETE, &choices.complete},
                                                           {COUNT, &choices.countLine}});
    takeRequest(); // always a plain run
    std::int32_t ownResponse = RESPONSE_CANCELLED;
    bool initialised = false;
    // The choice in force is what the runs print; it is offered, and taken
    // at first, along with only complete addresses when it asks for them.
    choice::AddressChoice named = choice::current();
    named.complete = false;
    choices.inForce = named;
    choices.format = "CSV";
    choices.separator = "Comma";
    choices.chosenOnly = named.all() ? 0 : 1;
    choices.complete = choice::current().complete ? 1 : 0;
    choices.choiceLine = named.all() ? std::string("none is in force") : choice::describe(named);
    std::string target;

    co_await borrowAdrFile();
    window.open();
    window.set(CHOSEN, rt::Property::Disabled, named.all() ? 1 : 0);
    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::OpenWindow:
            if (!initialised)
                show(window, choices);
            window.select(FORMAT);
            break;
        case rt::Event::GainFocus:
            initialised = true;
            show(window, choices);
            break;
        default:
            break;
        }
        if (window.event() != rt::Event::Accepted)
            continue;
        switch (window.field()) {
        case FORMAT:
        case CHOSEN:
        case COMPLETE:
            show(window, choices);
            break;
        case OK:
            target = co_await targetFile(choices.csv());
            if (!target.empty())
                window.post(rt::Event::CloseWindow);
            break;
        case CANCEL:
            window.post(rt::Event::CloseWindow);
            break;
        default:
            break;
        }
    }
    window.close();
    if (!target.empty()) {
        const Exported exported = co_await exportInto(target, choices.options(), choices.addresses());
        if (exported.done)
            ownResponse = RESPONSE_COMPLETED;
        if (!exported.message.empty())
            co_await rt::message(exported.message, CAPTION, exported.done ? rt::Icon::None : rt::Icon::Exclamation,
                                 rt::button::OK, rt::button::OK);
    }
    ADR->clear();
    co_await giveBackAdrFile();
    GLOBALRESPONSE = published(ownResponse);
}

} // namespace exporting
