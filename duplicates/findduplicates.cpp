// FINDDUPLICATES: the address file is searched first, a batch of addresses
// at each timer event of the progress window, until it is done or the user
// cancels. The window then lists the groups; Change and Delete re-read the
// chosen address by its position, as the browse does, and call the update
// form with it, which asks its questions and checks that no other
// workstation changed the address meanwhile.

#include "duplicates/findduplicates.h"

#include "data/adr.h"
#include "data/adr_file.h"
#include "data/globals.h"
#include "definitions/findduplicates_duplicateswindow.h"
#include "definitions/progress_windows.h"
#include "duplicates/file_search.h"
#include "duplicates/group_rows.h"
#include "form/updateproc.h"
#include "runtime/files/keyed_file.h"
#include "runtime/windows/message_box.h"
#include "runtime/windows/scrolled_rows.h"
#include "runtime/windows/window.h"

#include <algorithm>
#include <string>

namespace duplicates {

using namespace data;
using namespace defs::FINDDUPLICATES_DUPLICATESWINDOW_EQUATES;

namespace {

enum class Searched { Done, Cancelled, ClosingDown, Failed };

void progressShown(rt::Window& window, const FileSearch& search)
{
    using namespace defs::LABELS_PROGRESSWINDOW_EQUATES;
    const int share = static_cast<int>(search.done() * 100 / std::max(search.total(), 1L));
    window.set(PROGRESS_THERMOMETER, rt::Property::Width, share);
    window.set(PROGRESS_PCTTEXT, rt::Property::Text, std::to_string(share) + "% searched");
    window.display();
}

// A batch of addresses at each timer event, until the search is done or
// the user cancels it.
rt::Task<Searched> searchWithProgress(FileSearch& search)
{
    using namespace defs::LABELS_PROGRESSWINDOW_EQUATES;
    rt::Window window(defs::FINDDUPLICATES_PROGRESSWINDOW);
    Searched searched = Searched::Done;
    window.open();
    window.set(0, rt::Property::Text, std::string("Finding Duplicates"));
    window.set(PROGRESS_USERSTRING, rt::Property::Text, std::string("Searching the addresses"));
    progressShown(window, search);
    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::Timer:
            if (search.finished() || searched != Searched::Done)
                break;
            search.step();
            progressShown(window, search);
            if (search.finished())
                window.post(rt::Event::CloseWindow);
            break;
        case rt::Event::Accepted:
            if (window.field() == PROGRESS_CANCEL) {
                searched = Searched::Cancelled;
                window.post(rt::Event::CloseWindow);
            }
            break;
        case rt::Event::CloseDown:
            searched = Searched::ClosingDown;
            break;
        case rt::Event::CloseWindow:
            if (!search.finished() && searched == Searched::Done)
                searched = Searched::Cancelled; // the close box, as Cancel
            break;
        default:
            break;
        }
    }
    window.close();
    if (searched == Searched::Done && search.failed())
        searched = Searched::Failed;
    co_return searched;
}

std::string failureText()
{
    std::string text = rt::errorText() + " (" + std::to_string(rt::errorCode()) + ")";
    if (rt::errorCode() == rt::error::DRIVER_ERROR)
        text = rt::driverErrorText() + " (" + rt::driverErrorCode() + ")";
    return "The address file could not be read to its end: " + text + ". No duplicates are shown.";
}

// What the window keeps between the steps of its event loop.
struct ListState {
    rt::Window& window;
    GroupRows& groups;
    rt::Queue<GroupRow>& queue;
    rt::Text<120>& summary;
    long searched;
    rt::ScrolledRows at{};
};

void show(ListState& list)
{
    rt::Window& window = list.window;
    list.at.show(window, LIST, list.queue, list.groups.rows(), [&list](int index) { return list.groups.row(index); });
    list.summary = summaryOf(list.groups.all(), list.searched);
    const bool none = list.groups.rows() == 0;
    for (int equate : {LIST, CHANGE, DELETE})
        window.set(equate, rt::Property::Disabled, none ? 1 : 0);
    window.display();
}

// The chosen address, read afresh into the record buffer and made the
// current record, as the update form expects it. One that cannot be read
// any more is shown as listed, with no current record: the form's checks
// then find it gone.
void reread(const Member& member)
{
    rt::rereadByPosition(ADR.KEY_NAME, member.position);
    if (rt::errorCode() == rt::error::NONE)
        return;
    rt::forgetCurrent(ADR);
    ADR->NAME = member.address.name;
    ADR->ZUSATZ = member.address.zusatz;
    ADR->STRASSE = member.address.strasse;
    ADR->PLZ = member.address.plz;
    ADR->ORT = member.address.ort;
}

// Calls the update form with a request on this thread; whether it completed.
rt::Task<bool> updateForm(std::int32_t request)
{
    GLOBALREQUEST = request;
    co_await form::UPDATEPROC();
    co_return GLOBALRESPONSE == RESPONSE_COMPLETED;
}

rt::Task<> changeAction(ListState& list)
{
    const int chosen = list.at.chosen();
    if (chosen >= list.groups.rows())
        co_return;
    reread(list.groups.member(chosen));
    if (co_await updateForm(REQUEST_CHANGE))
        list.groups.changed(chosen, {ADR->NAME.clip(), ADR->ZUSATZ.clip(), ADR->STRASSE.clip(), ADR->PLZ.clip(), ADR->ORT.clip()},
                            rt::position(ADR.KEY_NAME));
    show(list);
}

rt::Task<> deleteAction(ListState& list)
{
    const int chosen = list.at.chosen();
    if (chosen >= list.groups.rows())
        co_return;
    reread(list.groups.member(chosen));
    if (co_await updateForm(REQUEST_DELETE)) {
        list.groups.removed(chosen);
        // The summary counts the addresses that are left of those searched.
        --list.searched;
    }
    show(list);
}

void keyOnList(ListState& list)
{
    switch (list.window.keyCode()) {
    case rt::key::MOUSE_LEFT2:
    case rt::key::CTRL_ENTER:
        list.window.post(rt::Event::Accepted, CHANGE);
        break;
    case rt::key::DELETE:
        list.window.post(rt::Event::Accepted, DELETE);
        break;
    default:
        break;
    }
}

rt::Task<> listGroups(GroupRows& groups, long searched)
{
    rt::Queue<GroupRow> queue;
    rt::Text<120> summary;
    rt::Window window(defs::FINDDUPLICATES_DUPLICATESWINDOW, {{SUMMARY, &summary}, {LIST, &queue}});
    ListState list{window, groups, queue, summary, searched};
    bool initialised = false;
    window.open();
    for (int key : {rt::key::MOUSE_LEFT2, rt::key::DELETE, rt::key::CTRL_ENTER})
        window.alert(LIST, key);
    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::OpenWindow:
            if (!initialised)
                show(list);
            window.select(LIST);
            break;
        case rt::Event::GainFocus:
            initialised = true;
            show(list);
            break;
        default:
            break;
        }
        if (window.field() == LIST) {
            if (list.at.follow(window, LIST, groups.rows()))
                show(list);
            else if (window.event() == rt::Event::AlertKey && groups.rows() > 0)
                keyOnList(list);
            continue;
        }
        if (window.event() != rt::Event::Accepted)
            continue;
        switch (window.field()) {
        case CHANGE:
            co_await changeAction(list);
            break;
        case DELETE:
            co_await deleteAction(list);
            break;
        case CLOSE:
            window.post(rt::Event::CloseWindow);
            break;
        default:
            break;
        }
    }
    window.close();
}

} // namespace

rt::Task<> FINDDUPLICATES()
{
    takeRequest(); // always a plain run
    std::int32_t ownResponse = RESPONSE_CANCELLED;
    co_await borrowAdrFile();
    FileSearch search;
    const Searched searched = co_await searchWithProgress(search);
    if (searched == Searched::Failed)
        co_await rt::message(failureText(), "Find Duplicates", rt::Icon::Exclamation, rt::button::OK, rt::button::OK);
    if (searched == Searched::Done) {
        ownResponse = RESPONSE_COMPLETED;
        GroupRows groups(search.groups());
        co_await listGroups(groups, search.searched());
    }
    ADR->clear();
    co_await giveBackAdrFile();
    GLOBALRESPONSE = published(ownResponse);
}

} // namespace duplicates
