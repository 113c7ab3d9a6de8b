// IMPORTADDRESSES: a file not given is asked for in a file dialog. The
// file is read as it will be imported before any window opens; a file
// that is refused says why and is left alone. The import window shows
// what was recognised and lets the user change it: every change reads the
// file again with the choices made, and the preview shows the first
// addresses as the record will store them. OK closes the
// window and adds the addresses through the file services, borrowing the
// file as every procedure does; a long import shows its progress and can
// be cancelled between two transactions. A message tells how it ended.

#include "importing/importaddresses.h"

#include "data/adr.h"
#include "data/adr_file.h"
#include "data/globals.h"
#include "definitions/progress_windows.h"
#include "exchange/source.h"
#include "exchange/transfer.h"
#include "importing/import_window.h"
#include "reports/stepped_work.h"
#include "runtime/text/counted.h"
#include "runtime/windows/file_dialog.h"
#include "runtime/windows/message_box.h"
#include "runtime/windows/window.h"

#include <deque>
#include <memory>
#include <utility>

namespace importing {

using namespace data;
using namespace exchange;
using namespace defs::IMPORTADDRESSES_IMPORTWINDOW_EQUATES;

namespace {

const char* const CAPTION = "Import Addresses";
// Files of addresses are taken by what they hold: the filters only narrow
// what the dialog lists.
const rt::FileQuestion IMPORT_QUESTION{rt::FileQuestion::Open,
                                       CAPTION,
                                       {"Addresses (*.csv *.vcf *.txt *.tsv)", "CSV files (*.csv)",
                                        "vCard files (*.vcf)", "Text files (*.txt *.tsv)", "All files (*)"},
                                       {},
                                       {}};
// An import this small is over in a moment: no progress window.
constexpr long SMALL_IMPORT = 200;

std::deque<std::string>& requests()
{
    static std::deque<std::string> waiting;
    return waiting;
}

std::string outcome(const ImportResult& result)
{
    if (result.failed)
        return result.message;
    std::string text;
    if (result.cancelled)
        text = "The import was cancelled: " + rt::counted(result.added, "address was", "addresses were") +
               " added, the rest of the file was not imported";
    else
        text = rt::counted(result.added, "address", "addresses") + " added to the address file";
    if (result.skipped > 0)
        text += "; " + rt::counted(result.skipped, "was", "were") + " already in the file and left out";
    if (result.withoutAddress > 0)
        text += "; " + rt::counted(result.withoutAddress, "was", "were") + " without street, postal code or city and left out";
    if (result.cut > 0)
        text += "; " + rt::counted(result.cut, "has", "have") + " a field cut to its width";
    return text + ".";
}

} // namespace

void requestImport(std::string path)
{
    requests().push_back(std::move(path));
}

rt::Task<> IMPORTADDRESSES()
{
    std::string path;
    if (!requests().empty()) {
        path = std::move(requests().front());
        requests().pop_front();
    }
    takeRequest(); // always a plain run
    std::int32_t ownResponse = RESPONSE_CANCELLED;
    if (path.empty())
        path = co_await rt::chooseFile(IMPORT_QUESTION);
    if (path.empty()) { // the dialog was cancelled
        GLOBALRESPONSE = published(ownResponse);
        co_return;
    }

    // No window for a file that is refused.
    std::unique_ptr<ImportWindow> opened;
    std::string refusal;
    try {
        opened = std::make_unique<ImportWindow>(path, AddressStream(path));
    } catch (const RefusedFile& refused) {
        refusal = refused.message;
    }
    if (!refusal.empty()) {
        co_await rt::message("Nothing was imported from " + path + ".\n\n" + refusal, CAPTION, rt::Icon::Exclamation,
                             rt::button::OK, rt::button::OK);
        GLOBALRESPONSE = published(ownResponse);
        co_return;
    }

    ImportWindow& in = *opened;
    rt::Window& window = in.window;
    bool initialised = false;
    bool importAsked = false;
    window.open();
    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::OpenWindow:
            if (!initialised)
                in.showAll();
            window.select(ENCODING);
            break;
        case rt::Event::GainFocus:
            initialised = true;
            in.showAll();
            break;
        default:
            break;
        }
        switch (window.field()) {
        case COLUMNS:
            if (in.columnsAt.follow(window, COLUMNS, in.columnCount())) {
                in.showColumns();
                window.display();
            }
            continue;
        case PREVIEW:
            if (in.previewAt.follow(window, PREVIEW, in.addressCount())) {
                in.showPreview();
                window.display();
            }
            continue;
        default:
            break;
        }
        if (window.event() != rt::Event::Accepted)
            continue;
        switch (window.field()) {
        case ENCODING:
            in.chooseEncoding();
            break;
        case SEPARATOR:
            in.chooseSeparator();
            break;
        case HEADERROW:
            in.chooseHeaderRow();
            break;
        case FIELD:
            in.chooseField();
            break;
        case LEAVEOUT:
            in.chooseLeaveOut();
            break;
        case OK:
            if (in.readable()) {
                importAsked = true;
                window.post(rt::Event::CloseWindow);
            }
            break;
        case CANCEL:
            window.post(rt::Event::CloseWindow);
            break;
        default:
            break;
        }
    }
    window.close();
    if (!importAsked) {
        GLOBALRESPONSE = published(ownResponse);
        co_return;
    }

    co_await borrowAdrFile();
    ImportOptions options;
    options.skipExisting = in.skipExisting != 0;
    options.leaveOutWithoutAddress = in.leaveOut != 0;
    AddressStream& addresses = in.addresses();
    Importer importer([&addresses](Address& address) { return addresses.next(address); }, in.addressCount(), options);
    bool closingDown = false;
    if (importer.total() <= SMALL_IMPORT) {
        rt::setCursor(rt::Cursor::Busy);
        while (importer.step()) {
        }
        rt::setCursor(rt::Cursor::Normal);
    } else {
        // One transaction at each tick, as many addresses as fit its time;
        // what is committed stays.
        closingDown = co_await reports::withProgress(
            defs::IMPORTADDRESSES_PROGRESSWINDOW, "Importing addresses",
            {[&importer] { return importer.step(), !importer.finished(); }, [&importer] { importer.cancel(); },
             [&importer] { return importer.done(); }, importer.total()});
    }
    ADR->clear();
    co_await giveBackAdrFile();
    const ImportResult& result = importer.result();
    if (!result.failed && !result.cancelled)
        ownResponse = RESPONSE_COMPLETED;
    if (!closingDown)
        co_await rt::message(outcome(result), CAPTION, result.failed ? rt::Icon::Exclamation : rt::Icon::None,
                             rt::button::OK, rt::button::OK);
    GLOBALRESPONSE = published(ownResponse);
}

} // namespace importing
