// MAIN: the application frame. It shows the information window first, then
// gives the menu its fonts and dispatches menu commands until the frame
// closes. Entries with a standard action are carried out by the runtime at
// the end of their iteration.

#include "data/globals.h"
#include "definitions/main_appframe.h"
#include "runtime/window.h"
#include "shell/procedures.h"

namespace shell {

using namespace data;
using namespace defs::MAIN_APPFRAME_EQUATES;

namespace {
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
        default:
            break;
        }
        // Commands act on the accepted event only. Browse by Name, Report by
        // Name and the label runs are dispatched here as their procedures
        // join the program; the other entries are the runtime's, carried out
        // at the end of the iteration.
    }

    if (windowOpened)
        window.close();
    GLOBALRESPONSE = published(ownResponse);
}

} // namespace shell
