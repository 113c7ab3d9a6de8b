/*
 * Runs a piece of work in steps on the timer ticks of a progress window, so that the window can
 * take Cancel between steps. Every way out, finished work included, leads through a close event
 * that calls cancel, so cancel must bear being called more than once.
 */
#include "reports/stepped_work.h"

#include "definitions/progress_windows.h"
#include "runtime/windows/window.h"

#include <algorithm>

namespace reports {

namespace {

using namespace defs::LABELS_PROGRESSWINDOW_EQUATES;

void shown(rt::Window& window, const SteppedWork& work)
{
    const long done = work.done();
    const long total = std::max(work.total, done);
    // Done 30 of 120 gives a width of 25; 130 of 120 raises the total to 130 and the width to 100.
    // The floor of 1 keeps 0 of 0 from dividing by zero.
    window.set(PROGRESS_THERMOMETER, rt::Property::Width, static_cast<int>(done * 100 / std::max(total, 1L)));
    window.set(PROGRESS_PCTTEXT, rt::Property::Text, std::to_string(done) + " of " + std::to_string(total));
    window.display();
}

} // namespace

rt::Task<bool> withProgress(const rt::WindowDefinition& definition, std::string what, SteppedWork work)
{
    rt::Window window(definition);
    bool closingDown = false;
    bool left = true;
    window.open();
    window.set(PROGRESS_USERSTRING, rt::Property::Text, what);
    shown(window, work);
    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::Timer:
            // A tick may still arrive between the last step and the close it posted; the work must
            // not be stepped again.
            if (!left)
                break;
            left = work.step();
            shown(window, work);
            if (!left)
                window.post(rt::Event::CloseWindow);
            break;
        case rt::Event::Accepted:
            if (window.field() == PROGRESS_CANCEL) {
                work.cancel();
                window.post(rt::Event::CloseWindow);
            }
            break;
        case rt::Event::CloseDown:
            closingDown = true;
            work.cancel();
            break;
        case rt::Event::CloseWindow:
            work.cancel(); // the close box, as Cancel
            break;
        default:
            break;
        }
    }
    window.close();
    co_return closingDown;
}

} // namespace reports
