// UPDATEPROC: the form over the record buffer. Insert and change show the
// form window with its entries bound to the buffer; delete only asks for
// confirmation. Nothing is written except through the add, PUTWITHCHECK
// and DELETEWITHREREAD. Print Label and Print Envelope print the address
// as it is stored: changes typed are saved first, after the form's own
// question.

#include "form/updateproc.h"

#include "data/adr.h"
#include "data/adr_file.h"
#include "data/concurrency.h"
#include "data/globals.h"
#include "data/standard_message.h"
#include "definitions/updateproc_formwindow.h"
#include "reports/envelopes.h"
#include "reports/one_label.h"
#include "runtime/files/keyed_file.h"
#include "runtime/windows/message_box.h"
#include "runtime/windows/window.h"

#include <string>

namespace form {

using namespace data;
using namespace defs::UPDATEPROC_FORMWINDOW_EQUATES;
namespace button = rt::button;

namespace {

enum StandardMessage {
    WRITE_FAILED = 14,
    CHANGE_FAILED_RETRY = 16,
    DELETE_FAILED_RETRY = 18,
    SAVE_CHANGES = 23,
    CONFIRM_DELETE = 32,
};

// What the form needs between the steps of its event loop.
struct FormState {
    rt::Window& window;
    std::int32_t request;
    const AdrRecord& savedCopy;
    std::int32_t ownResponse = RESPONSE_CANCELLED;
    // Print Label's or Print Envelope's Yes: what prints once the save has
    // succeeded.
    rt::Task<> (*printAfterSave)(AdrRecord) = nullptr;
};

void setControlFonts(rt::Window& window)
{
    for (int equate = ADR_NAME_PROMPT; equate <= PRINTENVELOPE; ++equate) {
        window.set(equate, rt::Property::FontName, std::string("Arial"));
        window.set(equate, rt::Property::FontSize, 10);
        window.set(equate, rt::Property::FontWeight, 700);
    }
}

std::string actionLineFor(std::int32_t request)
{
    if (request == REQUEST_INSERT)
        return "Record will be Added";
    if (request == REQUEST_CHANGE)
        return "Record will be Changed";
    return {};
}

// A close request (close window or close down): whether the form stays open.
rt::Task<bool> staysOpenOnClose(FormState& form)
{
    if (form.ownResponse == RESPONSE_COMPLETED)
        co_return false;
    const bool editing = form.request == REQUEST_INSERT || form.request == REQUEST_CHANGE;
    if (!editing || *ADR == form.savedCopy)
        co_return false;
    const int answer = co_await STANDARDMESSAGE(SAVE_CHANGES);
    if (answer == button::YES) {
        form.window.post(rt::Event::Accepted, OK); // saved as if OK had been pressed
        co_return true;
    }
    if (answer == button::NO)
        co_return false;
    form.window.select(ADR_NAME_PROMPT);
    co_return true;
}

// The completed event of an insert: whether the form stays open.
rt::Task<bool> addFlow(FormState& form)
{
    rt::addRecord(ADR);
    if (rt::errorCode() == rt::error::NONE) {
        form.ownResponse = RESPONSE_COMPLETED;
        form.window.post(rt::Event::CloseWindow);
        co_return false;
    }
    form.printAfterSave = nullptr;
    co_await STANDARDMESSAGE(WRITE_FAILED);
    form.window.select(ADR_NAME_PROMPT); // the user may correct the entries and try again
    co_return true;
}

// The completed event of a change; a retry compares with the same saved copy.
rt::Task<> changeFlow(FormState& form)
{
    for (;;) {
        form.ownResponse = RESPONSE_CANCELLED;
        rt::setCursor(rt::Cursor::Busy);
        const int result = co_await PUTWITHCHECK(form.savedCopy);
        rt::setCursor(rt::Cursor::Normal);
        if (result == 0) {
            form.ownResponse = RESPONSE_COMPLETED;
            form.window.post(rt::Event::CloseWindow);
            co_return;
        }
        const int answer = co_await STANDARDMESSAGE(CHANGE_FAILED_RETRY);
        if (answer == button::YES)
            continue;
        form.printAfterSave = nullptr;
        if (answer == button::NO)
            form.window.post(rt::Event::CloseWindow);
        else
            form.window.select(ADR_NAME_PROMPT);
        co_return;
    }
}

// A delete, confirmed first; no window. Returns the own response.
rt::Task<std::int32_t> deleteFlow()
{
    if (co_await STANDARDMESSAGE(CONFIRM_DELETE) != button::OK)
        co_return RESPONSE_CANCELLED;
    for (;;) {
        rt::setCursor(rt::Cursor::Busy);
        const int result = co_await DELETEWITHREREAD();
        rt::setCursor(rt::Cursor::Normal);
        if (result == 0)
            co_return RESPONSE_COMPLETED;
        if (co_await STANDARDMESSAGE(DELETE_FAILED_RETRY) != button::YES)
            co_return RESPONSE_CANCELLED;
    }
}

// Print Label and Print Envelope: the label or envelope shows the address
// as the file holds it. An address with changes not yet saved, or not yet
// added, is saved first (Yes, as OK does, and the form closes); No prints
// it as it was stored and keeps the changes in the form; Cancel returns to
// the form.
rt::Task<> printStored(FormState& form, rt::Task<> (*print)(AdrRecord))
{
    const bool stored = form.request == REQUEST_CHANGE;
    if (stored && *ADR == form.savedCopy) {
        co_await print(form.savedCopy);
        co_return;
    }
    const int answer = co_await STANDARDMESSAGE(SAVE_CHANGES);
    if (answer == button::YES) {
        form.printAfterSave = print;
        form.window.post(rt::Event::Accepted, OK);
    } else if (answer == button::NO && stored) {
        co_await print(form.savedCopy);
    } else {
        form.window.select(ADR_NAME_PROMPT);
    }
}

rt::Task<> runForm(FormState& form)
{
    bool initialised = false;
    rt::Window& window = form.window;
    while (co_await window.accept()) {
        bool keepOpen = false;
        switch (window.event()) {
        case rt::Event::CloseWindow:
        case rt::Event::CloseDown:
            keepOpen = co_await staysOpenOnClose(form);
            break;
        case rt::Event::OpenWindow:
            if (!initialised)
                window.display();
            window.select(ADR_NAME_PROMPT); // the focus goes to the name entry
            break;
        case rt::Event::GainFocus:
            initialised = true;
            window.display();
            break;
        case rt::Event::Completed:
            if (form.request == REQUEST_INSERT)
                keepOpen = co_await addFlow(form);
            else if (form.request == REQUEST_CHANGE)
                co_await changeFlow(form);
            break;
        default:
            break;
        }
        if (window.event() == rt::Event::Accepted) {
            if (window.field() == OK) {
                if (form.request == REQUEST_INSERT || form.request == REQUEST_CHANGE)
                    window.acceptAll(); // ends in the completed event
                else
                    window.post(rt::Event::Completed);
            } else if (window.field() == CANCEL) {
                form.ownResponse = RESPONSE_CANCELLED;
                window.post(rt::Event::CloseWindow);
            } else if (window.field() == PRINTLABEL) {
                co_await printStored(form, reports::printLabelNow);
            } else if (window.field() == PRINTENVELOPE) {
                co_await printStored(form, reports::printEnvelopeNow);
            }
        }
        if (keepOpen)
            window.skipDefault();
    }
}

} // namespace

rt::Task<> UPDATEPROC()
{
    rt::Text<40> actionLine;
    rt::Window window(defs::UPDATEPROC_FORMWINDOW, {{ADR_NAME, &ADR->NAME},
                                                    {ADR_ZUSATZ, &ADR->ZUSATZ},
                                                    {ADR_STRASSE, &ADR->STRASSE},
                                                    {ADR_PLZ, &ADR->PLZ},
                                                    {ADR_ORT, &ADR->ORT},
                                                    {ACTIONMESSAGE, &actionLine}});
    bool windowOpened = false;
    const std::int32_t request = takeRequest();

    co_await borrowAdrFile();
    const AdrRecord savedCopy = *ADR;
    FormState form{window, request, savedCopy};

    if (request == REQUEST_DELETE) {
        form.ownResponse = co_await deleteFlow();
    } else {
        window.open();
        windowOpened = true;
        setControlFonts(window);
        // Without a save path nothing the form shows is stored to print.
        if (request != REQUEST_INSERT && request != REQUEST_CHANGE) {
            window.set(PRINTLABEL, rt::Property::Disabled, 1);
            window.set(PRINTENVELOPE, rt::Property::Disabled, 1);
        }
        actionLine = actionLineFor(request);
        co_await runForm(form);
    }

    co_await giveBackAdrFile();
    if (windowOpened)
        window.close();
    // The buffer holds the address as stored; it stays so for the caller.
    if (form.printAfterSave && form.ownResponse == RESPONSE_COMPLETED)
        co_await form.printAfterSave(*ADR);
    GLOBALRESPONSE = published(form.ownResponse);
}

} // namespace form
