// CHOOSEADDRESSES: the entries show the choice in force; what is typed is
// counted in the file at the next tick of the window's timer (a check of
// Only complete addresses at once), on this thread's own reads, so that the user sees at once how many addresses the
// choice holds. OK takes it for every following run; All addresses empties
// the entries.

#include "choice/chooseaddresses.h"

#include "choice/current_choice.h"
#include "data/adr.h"
#include "data/adr_file.h"
#include "data/globals.h"
#include "definitions/chooseaddresses_choicewindow.h"
#include "runtime/files/keyed_file.h"
#include "runtime/startup/user_settings.h"
#include "runtime/windows/completion.h"
#include "runtime/windows/message_box.h"
#include "runtime/windows/status_text.h"
#include "runtime/windows/window.h"

#include <map>
#include <set>
#include <vector>

namespace choice {

using namespace data;
using namespace defs::CHOOSEADDRESSES_CHOICEWINDOW_EQUATES;

namespace {

const char* const SETTINGS = "address-choice";
const char* const CAPTION = "Choose Addresses";

// The entries' variables.
struct Entries {
    rt::Text<5> plzFrom;
    rt::Text<5> plzTo;
    rt::Text<25> city;
    rt::Text<40> namesFrom;
    rt::Text<40> namesTo;
    std::int32_t complete = 0;

    AddressChoice typed() const
    {
        auto trimmed = [](const rt::FixedText& text) {
            const std::string clipped = text.clip();
            // An entry of blanks only gives npos, where substr would throw, so it is taken as not
            // set. "  Ulm" gives first = 2 and so "Ulm".
            const size_t first = clipped.find_first_not_of(' ');
            return first == std::string::npos ? std::string() : clipped.substr(first);
        };
        return {trimmed(plzFrom), trimmed(plzTo), trimmed(city), trimmed(namesFrom), trimmed(namesTo), complete != 0};
    }
    void show(const AddressChoice& chosen)
    {
        plzFrom = chosen.plzFrom;
        plzTo = chosen.plzTo;
        city = chosen.city;
        namesFrom = chosen.namesFrom;
        namesTo = chosen.namesTo;
        complete = chosen.complete ? 1 : 0;
    }
};

// The file's cities, for the city entry to complete: gathered a batch of
// addresses at each tick of the window's timer, so that a large file keeps
// the window answering; each city once, as the key order compares texts.
class Cities {
public:
    // The most addresses that one tick reads. With 50,000 in the file, two ticks read 20,000 each;
    // the third reads 10,000, meets the end and sets done_.
    static constexpr int BATCH = 20000;

    bool done() const { return done_; }
    // Reads the next addresses; whether new cities came.
    bool step()
    {
        // Only the first step goes to the start of the name order. Going there each time would
        // read the same batch again, and a file of 20,000 addresses or more would never be done.
        if (!started_) {
            started_ = true;
            rt::setToStart(ADR.KEY_NAME);
        }
        const size_t before = found_.size();
        for (int read = 0; read < BATCH; ++read) {
            rt::readNext(ADR);
            if (rt::errorCode() != rt::error::NONE) {
                done_ = true; // the end of the file, or a read that failed
                break;
            }
            if (std::string city = ADR->ORT.clip(); !city.empty())
                found_.insert(std::move(city));
        }
        return found_.size() != before;
    }
    std::vector<std::string> all() const { return {found_.begin(), found_.end()}; }

private:
    struct KeyOrder {
        bool operator()(const std::string& a, const std::string& b) const
        {
            // Two spellings that the key holds equal are one city here, and the set keeps the one
            // it met first.
            return rt::compareByKey(ADR.KEY_NAME, a, b) < 0;
        }
    };
    std::set<std::string, KeyOrder> found_;
    bool started_ = false;
    bool done_ = false;
};

// 5000 as "5,000".
std::string grouped(long n)
{
    const std::string digits = std::to_string(n);
    std::string shown;
    for (size_t at = 0; at < digits.size(); ++at) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // with six left and one with three left, 1,234,567. The test of at keeps 500 from becoming
        // ",500".
        if (at > 0 && (digits.size() - at) % 3 == 0)
            shown += ',';
        shown += digits[at];
    }
    return shown;
}

std::string addresses(long n)
{
    return std::to_string(n) + (n == 1 ? " address" : " addresses");
}

// The problem is looked for first, so a range with one end missing is never counted. countOf lifts
// the choice from the thread again, so that Cities goes on over every address, whatever is typed.
std::string countLineOf(const AddressChoice& chosen)
{
    if (std::string problem = problemWith(chosen); !problem.empty())
        return problem;
    const long all = rt::recordCount(ADR);
    if (chosen.all())
        return "All " + addresses(all) + " of the file.";
    return addresses(countOf(chosen)) + " of " + std::to_string(all) + " chosen.";
}

void keep(const AddressChoice& chosen)
{
    // takeKeptChoice looks these same names up, so a name changed here must change there too; only
    // "1" is read back as a set check.
    rt::keepUserSettings(SETTINGS, {{"plzFrom", chosen.plzFrom},
                                    {"plzTo", chosen.plzTo},
                                    {"city", chosen.city},
                                    {"namesFrom", chosen.namesFrom},
                                    {"namesTo", chosen.namesTo},
                                    {"complete", chosen.complete ? "1" : ""}});
}

} // namespace

// Describes the choice in force and not one handed in, so choose has to run first. The plural
// follows the size of the file: 1 of 5,000 is still "addresses".
std::string statusLine(long chosen, long all)
{
    if (current().all())
        return {};
    return grouped(chosen) + " of " + grouped(all) + (all == 1 ? " address: " : " addresses: ") +
           describe(current());
}

void takeKeptChoice()
{
    std::map<std::string, std::string> kept = rt::userSettings(SETTINGS);
    const AddressChoice chosen{kept["plzFrom"], kept["plzTo"],   kept["city"],
                               kept["namesFrom"], kept["namesTo"], kept["complete"] == "1"};
    // A file changed by hand into a choice that holds nothing gives all.
    choose(problemWith(chosen).empty() ? chosen : AddressChoice{});
}

// The counts need the open file, so they stand between borrowing it and giving it back. With all
// addresses in force the text set is empty.
rt::Task<> SHOWCHOICE()
{
    takeRequest();
    co_await borrowAdrFile();
    rt::setStatusText(rt::STATUS_CHOICE, statusLine(takeForThisThread(), rt::recordCount(ADR)));
    co_await giveBackAdrFile();
    GLOBALRESPONSE = RESPONSE_COMPLETED;
}

rt::Task<> CHOOSEADDRESSES()
{
    Entries entries;
    rt::Text<80> countLine;
    // The window is given pointers to the entries and the count line; both are declared before it
    // and so outlive it.
    rt::Window window(defs::CHOOSEADDRESSES_CHOICEWINDOW,
                      {{PLZFROM, &entries.plzFrom},
                       {PLZTO, &entries.plzTo},
                       {CITY, &entries.city},
                       {NAMESFROM, &entries.namesFrom},
                       {NAMESTO, &entries.namesTo},
                       {COMPLETE, &entries.complete},
                       {COUNT, &countLine}});
    takeRequest(); // always a plain run
    std::int32_t ownResponse = RESPONSE_CANCELLED;
    bool initialised = false;
    entries.show(current());
    // Taken through typed and not from current, so that the timer compares texts that were trimmed
    // in the same way.
    AddressChoice counted = entries.typed();
    Cities cities;

    // Borrowed before the window opens, since its first events already count in the file; given
    // back once, after the loop.
    co_await borrowAdrFile();
    window.open();
    auto recount = [&] {
        counted = entries.typed();
        countLine = countLineOf(counted);
        window.display();
    };
    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::OpenWindow:
            // Skipped when the focus came first, as that recount has already filled the line.
            if (!initialised)
                recount();
            window.select(PLZFROM_PROMPT);
            break;
        case rt::Event::GainFocus:
            initialised = true;
            recount();
            break;
        case rt::Event::Timer:
            // After the end of the file nothing more is read. Completions are offered again only
            // when a batch brought a new city, each time with the whole list so far.
            if (!cities.done() && cities.step())
                rt::offerCompletions(window, CITY, cities.all());
            if (entries.typed() != counted)
                recount();
            break;
        default:
            break;
        }
        if (window.event() != rt::Event::Accepted)
            continue;
        switch (window.field()) {
        case COMPLETE:
            recount();
            break;
        case ALL:
            // Empties the entries only; the choice in force stays until OK.
            entries.show({});
            recount();
            window.select(PLZFROM_PROMPT);
            break;
        case OK: {
            // Read afresh, because OK can come before the tick that would bring counted up to
            // date.
            const AddressChoice chosen = entries.typed();
            if (std::string problem = problemWith(chosen); !problem.empty()) {
                co_await rt::message(problem, CAPTION, rt::Icon::Exclamation, rt::button::OK, rt::button::OK);
                window.select(PLZFROM_PROMPT);
                break;
            }
            choose(chosen);
            keep(chosen);
            rt::setStatusText(rt::STATUS_CHOICE, statusLine(countOf(chosen), rt::recordCount(ADR)));
            ownResponse = RESPONSE_COMPLETED;
            window.post(rt::Event::CloseWindow);
            break;
        }
        case CANCEL:
            window.post(rt::Event::CloseWindow);
            break;
        default:
            break;
        }
    }
    // The city reads have left an address in this thread's record buffer.
    ADR->clear();
    co_await giveBackAdrFile();
    window.close();
    GLOBALRESPONSE = published(ownResponse);
}

} // namespace choice
