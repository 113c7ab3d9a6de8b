/*
 * Runs the window in which a sheet is chosen for the labels and prints on that sheet once OK has
 * closed it. SheetChooser holds the state of the controls and the chosen sheet; the loop here
 * passes events to it and handles the user's own sheets, which can be added, changed and deleted
 * without leaving the window. The address file is borrowed before the chooser reads its first
 * addresses and given back before the run.
 */
#include "reports/labelsonsheet.h"

#include "data/adr_file.h"
#include "data/globals.h"
#include "reports/own_sheet.h"
#include "reports/sheet_chooser.h"
#include "reports/sheet_form.h"
#include "reports/sheet_run.h"
#include "runtime/windows/message_box.h"

namespace reports {

using namespace data;
using namespace defs::LABELSONSHEET_CHOOSERWINDOW_EQUATES;

rt::Task<> LABELSONSHEET()
{
    SheetChooser chooser;
    rt::Window& window = chooser.window;
    takeRequest(); // always a plain run
    std::int32_t ownResponse = RESPONSE_CANCELLED;
    bool print = false;

    co_await borrowAdrFile();
    chooser.readFirstAddresses();
    window.open();
    chooser.begin(rt::keptSheetChoice());
    window.select(SEARCH);

    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::OpenWindow:
        case rt::Event::GainFocus:
            window.display();
            break;
        case rt::Event::NewSelection:
            if (window.field() == SEARCH)
                chooser.searchChanged();
            break;
        default:
            break;
        }
        // Asked for every event of the list, before the others are filtered down to Accepted; when
        // followList answers true, the event is dealt with.
        if (window.field() == PRODUCTS && chooser.followList())
            continue;
        if (window.event() != rt::Event::Accepted)
            continue;
        switch (window.field()) {
        case ALIGNMENT:
        case CLOSEUP:
        case FRAME:
            chooser.choicesChanged();
            break;
        case FONTSIZE:
            chooser.fontSizeChosen();
            break;
        case TURNED:
            chooser.turnedChanged();
            break;
        case OK:
            // Without a chosen sheet OK does nothing and the window stays open.
            if (chooser.chosen) {
                print = true;
                ownResponse = RESPONSE_COMPLETED;
                window.post(rt::Event::CloseWindow);
            }
            break;
        case CANCEL:
            window.post(rt::Event::CloseWindow);
            break;
        case NEWSHEET:
        case EDITSHEET: {
            // Stays empty for a new sheet, and that is how the form is told to make one instead of
            // changing one.
            std::optional<rt::Sheet> changing;
            // Only the user's own sheets can be changed; for any other, or none, the next branch
            // leaves before the form opens.
            if (window.field() == EDITSHEET && chooser.chosen && chooser.chosen->own)
                changing = *chooser.chosen;
            else if (window.field() == EDITSHEET)
                break;
            const std::optional<std::string> saved = co_await OWNSHEETFORM(changing);
            // Empty when nothing was saved, and then the list stays as it is. Otherwise the
            // chooser is given the brand of own sheets, a blank and the saved name.
            if (saved)
                chooser.catalogueChanged(std::string(OWN_BRAND) + " " + *saved);
            break;
        }
        case DELETESHEET: {
            if (!chooser.chosen || !chooser.chosen->own)
                break;
            // A copy, so that the sheet named in the question is the one deleted, whatever the
            // chooser holds after the wait.
            const rt::Sheet sheet = *chooser.chosen;
            const int answer = co_await rt::message("Delete your sheet " + sheet.part + "?", "Labels on Another Sheet",
                                                    rt::Icon::Question, rt::button::YES | rt::button::NO,
                                                    rt::button::NO);
            if (answer != rt::button::YES)
                break;
            const std::string failure = deleteOwnSheet(sheet);
            // Brought up to date before a failure is shown and whether or not the deletion worked,
            // so the list behind the message is current.
            chooser.catalogueChanged({});
            if (!failure.empty())
                co_await rt::message(failure, "Labels on Another Sheet", rt::Icon::Exclamation, rt::button::OK,
                                     rt::button::OK);
            break;
        }
        default:
            break;
        }
    }

    // Copied out for the run that follows the window; the blank sheet stands in only when none is
    // chosen, and then nothing is printed.
    const rt::Sheet sheet = chooser.chosen ? *chooser.chosen : rt::Sheet{};
    const SheetChoices choices = chooser.choices();
    // Kept only after OK, so cancelling leaves the choice of the last run in the settings.
    if (print)
        rt::keepSheetChoice(chooser.keptChoice());
    co_await giveBackAdrFile();
    window.close();
    if (print)
        co_await printOnSheet(sheet, choices);
    // Set once the labels are printed; without OK it is still the cancelled response from the
    // start.
    GLOBALRESPONSE = published(ownResponse);
}

} // namespace reports
