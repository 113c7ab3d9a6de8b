// INFO: the information window. It has no button; the user closes it with
// the window's close box.

#include "data/globals.h"
#include "definitions/info_window.h"
#include "runtime/windows/window.h"
#include "shell/procedures.h"

namespace shell {

using namespace data;
using namespace defs::INFO_WINDOW_EQUATES;

rt::Task<> INFO()
{
    rt::Window window(defs::INFO_WINDOW);
    bool windowOpened = false;
    bool initialised = false;
    takeRequest(); // always a plain run
    std::int32_t ownResponse = RESPONSE_CANCELLED;

    window.open();
    windowOpened = true;
    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::OpenWindow:
            if (!initialised)
                window.display();
            window.select(BOX2);
            break;
        case rt::Event::GainFocus:
            initialised = true;
            window.display();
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
