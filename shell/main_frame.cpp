// MAIN: the application frame. It shows the information window first, then
// gives the menu its fonts and dispatches menu commands until the frame
// closes. Entries with a standard action are carried out by the runtime at
// the end of their iteration.

#include "browse/browsebyname.h"
#include "choice/chooseaddresses.h"
#include "choice/current_choice.h"
#include "data/globals.h"
#include "definitions/main_appframe.h"
#include "duplicates/findduplicates.h"
#include "exporting/exportaddresses.h"
#include "importing/importaddresses.h"
#include "reports/envelopes.h"
#include "reports/labels.h"
#include "reports/labelsonsheet.h"
#include "reports/reportbyname.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/window.h"
#include "shell/procedures.h"

namespace shell {

using namespace data;
using namespace defs::MAIN_APPFRAME_EQUATES;

namespace {
constexpr int PROCEDURE_STACK = 25000; // bytes, for each thread the frame starts

void setMenuFonts(rt::Window& window)
{
    for (int equate = FILEMENU; equate >= HELPONHELP; --equate) {
        window.set(equate, rt::Property::FontName, std::string("Arial"));
        window.set(equate, rt::Property::FontSize, 10);
        window.set(equate, rt::Property::FontWeight, 700);
    }
}
} // namespace

rt::Task<> MAIN()
{
    rt::Window window(defs::MAIN_APPFRAME);
    bool windowOpened = false;
    bool initialised = false;
    takeRequest(); // always a plain run
    std::int32_t ownResponse = RESPONSE_CANCELLED;

    window.open();
    windowOpened = true;
    co_await INFO();
    setMenuFonts(window);
    // A choice of addresses kept from an earlier run is said in the status bar.
    choice::takeKeptChoice();
    if (!choice::current().all())
        rt::start(choice::SHOWCHOICE, PROCEDURE_STACK);

    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::OpenWindow:
            if (!initialised)
                window.display();
            break;
        case rt::Event::GainFocus:
            initialised = true;
            window.display();
            break;
        case rt::Event::Drop:
            // A file of addresses is imported on a thread of its own, as a
            // browse runs.
            importing::requestImport(window.droppedFile());
            rt::start(importing::IMPORTADDRESSES, PROCEDURE_STACK);
            break;
        default:
            break;
        }
        // Commands act on the accepted event only; the entries with a
        // standard action are the runtime's, carried out at the end of the
        // iteration. A browse and the address list run on threads of their
        // own, one more with every choice. A label run runs here, on the frame's thread: the
        // menu waits until it returns.
        if (window.event() != rt::Event::Accepted)
            continue;
        switch (window.field()) {
        case IMPORTITEM:
            // No file asked for: the import asks the user for one.
            importing::requestImport({});
            rt::start(importing::IMPORTADDRESSES, PROCEDURE_STACK);
            break;
        case EXPORTITEM:
            rt::start(exporting::EXPORTADDRESSES, PROCEDURE_STACK);
            break;
        case BROWSENAMEITEM:
            rt::start(browse::BROWSEBYNAME, PROCEDURE_STACK);
            break;
        case CHOOSEITEM:
            rt::start(choice::CHOOSEADDRESSES, PROCEDURE_STACK);
            break;
        case DUPLICATESITEM:
            rt::start(duplicates::FINDDUPLICATES, PROCEDURE_STACK);
            break;
        case REPORTNAMEITEM:
            rt::start(reports::REPORTBYNAME, PROCEDURE_STACK);
            break;
        case ITEM15:
            co_await reports::LABELS39();
            break;
        case ITEM18:
            co_await reports::LABEL412();
            break;
        case ITEM16:
            co_await reports::LABELSLAND75();
            break;
        case ITEM17:
            co_await reports::LABEL37B();
            break;
        case ITEM19:
            co_await reports::LABEL38S();
            break;
        case ITEM22:
            co_await reports::LABEL410C();
            break;
        case SHEETITEM:
            // The chooser lives inside the frame, on a thread of its own.
            rt::start(reports::LABELSONSHEET, PROCEDURE_STACK);
            break;
        case ENVELOPESITEM:
            rt::start(reports::ENVELOPES, PROCEDURE_STACK);
            break;
        default:
            break;
        }
    }

    if (windowOpened)
        window.close();
    GLOBALRESPONSE = published(ownResponse);
}

} // namespace shell
