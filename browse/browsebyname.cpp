// BROWSEBYNAME: the browse window over the address file. It keeps one page
// of rows (the page engine) and calls the update form on its own thread
// for Insert, Change and Delete, then rebuilds the page at the record;
// Print Label and Print Envelope print the selected address on one label
// or one envelope.

#include "browse/browsebyname.h"

#include "browse/page_engine.h"
#include "data/adr.h"
#include "data/adr_file.h"
#include "data/globals.h"
#include "data/standard_message.h"
#include "definitions/browsebyname_browsewindow.h"
#include "form/updateproc.h"
#include "reports/envelopes.h"
#include "reports/one_label.h"
#include "runtime/files/keyed_file.h"
#include "runtime/windows/window.h"

#include <string>

namespace browse {

using namespace data;
using namespace defs::BROWSEBYNAME_BROWSEWINDOW_EQUATES;

namespace {

constexpr int FILE_LOAD_FAILED = 26;

void setControlFonts(rt::Window& window)
{
    for (int equate = LIST; equate <= PRINTENVELOPE; ++equate) {
        window.set(equate, rt::Property::FontName, std::string("Arial"));
        window.set(equate, rt::Property::FontSize, equate == LIST ? 8 : 10);
        window.set(equate, rt::Property::FontWeight, 700);
    }
}

// What the browse keeps between the steps of its event loop.
struct BrowseState {
    rt::Window& window;
    PageEngine& page;
    const BrowseQueue& queue;
    const std::int32_t entryRequest;
    std::int32_t request;
    std::int32_t ownResponse = RESPONSE_CANCELLED;
};

// Calls the update form with a request on this thread; its response
// becomes the browse's own.
rt::Task<> callUpdateForm(BrowseState& browse, std::int32_t request)
{
    browse.request = request;
    GLOBALREQUEST = browse.request;
    co_await form::UPDATEPROC();
    browse.ownResponse = GLOBALRESPONSE;
}

// The end of every editing action: the page rebuilt at the selected record.
void afterEditing(BrowseState& browse)
{
    browse.request = browse.entryRequest;
    browse.page.setRefreshNeeded();
    browse.page.refresh();
}

rt::Task<> insertAction(BrowseState& browse)
{
    rt::forgetCurrent(ADR); // no record is current for a new one
    ADR->clear();
    co_await callUpdateForm(browse, REQUEST_INSERT);
    if (browse.ownResponse == RESPONSE_COMPLETED)
        browse.page.locate(); // the new address, selected
    afterEditing(browse);
}

rt::Task<> changeAction(BrowseState& browse)
{
    co_await callUpdateForm(browse, REQUEST_CHANGE);
    if (browse.ownResponse == RESPONSE_COMPLETED)
        browse.page.locate(); // its name, and so its place, may have changed
    afterEditing(browse);
}

rt::Task<> deleteAction(BrowseState& browse)
{
    co_await callUpdateForm(browse, REQUEST_DELETE);
    if (browse.ownResponse == RESPONSE_COMPLETED) {
        browse.page.firstPage();
        browse.window.select(LIST, browse.window.selectedRow(LIST)); // the deleted row's number
    }
    afterEditing(browse);
}

// An alerted key on the list: the editing keys act as their buttons, any
// other character locates the first name not less than it.
void keyOnList(BrowseState& browse)
{
    rt::Window& window = browse.window;
    if (browse.queue.records() > 0) {
        switch (window.keyCode()) {
        case rt::key::MOUSE_LEFT2:
        case rt::key::CTRL_ENTER:
            window.post(rt::Event::Accepted, CHANGE);
            break;
        case rt::key::INSERT:
            window.post(rt::Event::Accepted, INSERT);
            break;
        case rt::key::DELETE:
            window.post(rt::Event::Accepted, DELETE);
            break;
        default:
            if (const rt::Text<1> character(window.keyChar()); !character.isBlank()) {
                ADR->NAME = character;
                browse.page.locate();
            }
            break;
        }
    }
    browse.page.selection();
}

void listEvent(BrowseState& browse)
{
    PageEngine& page = browse.page;
    switch (browse.window.event()) {
    case rt::Event::NewSelection:
        page.selection();
        break;
    case rt::Event::ScrollUp:
        page.rowUp();
        break;
    case rt::Event::ScrollDown:
        page.rowDown();
        break;
    case rt::Event::PageUp:
        page.pageUp();
        break;
    case rt::Event::PageDown:
        page.pageDown();
        break;
    case rt::Event::ScrollTop:
        page.toFirst();
        break;
    case rt::Event::ScrollBottom:
        page.toLast();
        break;
    case rt::Event::Resized:
        page.resized();
        break;
    case rt::Event::ScrollDrag:
        page.thumbDragged();
        browse.window.skipDefault(); // consumed
        break;
    case rt::Event::AlertKey:
        keyOnList(browse);
        break;
    default:
        break;
    }
}

rt::Task<> buttonEvent(BrowseState& browse)
{
    rt::Window& window = browse.window;
    if (window.event() != rt::Event::Accepted)
        co_return;
    switch (window.field()) {
    case INSERT:
        browse.page.reread();
        co_await insertAction(browse);
        break;
    case CHANGE:
        browse.page.reread();
        co_await changeAction(browse);
        break;
    case DELETE:
        browse.page.reread();
        co_await deleteAction(browse);
        break;
    case PRINTLABEL:
        browse.page.reread(); // the selected address as it is stored now
        co_await reports::printLabelNow(*ADR);
        break;
    case PRINTENVELOPE:
        browse.page.reread();
        co_await reports::printEnvelopeNow(*ADR);
        break;
    case CLOSE:
        browse.page.reread();
        browse.ownResponse = RESPONSE_CANCELLED;
        window.post(rt::Event::CloseWindow);
        break;
    default:
        break;
    }
}

// A read of the page that failed: the user hears why, with the file
// services' description, rather than take the page for the end of the file.
rt::Task<> reportReadFailure(PageEngine& page)
{
    if (const auto failure = page.takeReadFailure()) {
        rt::restoreErrorState(*failure);
        co_await STANDARDMESSAGE(FILE_LOAD_FAILED, "Adressen");
    }
}

} // namespace

rt::Task<> BROWSEBYNAME()
{
    BrowseQueue queue;
    rt::Window window(defs::BROWSEBYNAME_BROWSEWINDOW, {{LIST, &queue}});
    PageEngine page(window, queue, {LIST, CHANGE, DELETE, {PRINTLABEL, PRINTENVELOPE}});
    bool windowOpened = false;
    bool initialised = false;
    const std::int32_t request = takeRequest();
    BrowseState browse{window, page, queue, request, request};

    co_await borrowAdrFile();
    window.open();
    windowOpened = true;
    setControlFonts(window);
    window.withdraw(SELECT);
    for (int key : {rt::key::MOUSE_LEFT2, rt::key::INSERT, rt::key::DELETE, rt::key::CTRL_ENTER})
        window.alert(LIST, key);

    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::OpenWindow:
            if (!initialised)
                page.reload();
            window.select(LIST);
            break;
        case rt::Event::GainFocus:
            initialised = true;
            page.reload();
            break;
        default:
            break;
        }
        if (window.field() == LIST)
            listEvent(browse);
        else
            co_await buttonEvent(browse);
        co_await reportReadFailure(page);
    }

    co_await giveBackAdrFile();
    if (windowOpened)
        window.close();
    GLOBALRESPONSE = published(browse.ownResponse);
}

} // namespace browse
