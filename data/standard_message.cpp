/*
 * Turns a message number and the caller's texts into a message box, and stops the program where
 * the message calls for it. STANDARDMESSAGE takes the thread's error state, finds the row in
 * `messages`, picks one of its texts, fills the places and waits for the answer; the row's `after`
 * then decides between returning the button and stopping. Wording, buttons and outcome are thus
 * data in the table, and a new message needs new code only for a new condition or outcome.
 * errorDescription() uses the same describe() step, so both word an error alike.
 */
#include "data/standard_message.h"

#include "runtime/text/fixed_text.h"
#include "runtime/files/keyed_file.h"
#include "runtime/windows/message_box.h"
#include "runtime/threads/program.h"

#include <algorithm>
#include <iterator>

namespace data {

namespace {

using rt::Icon;
namespace button = rt::button;

// Some messages have two texts; this says which condition picks the first.
enum class Choice {
    None,
    ErrorCodeSet, // the last file operation failed
    Text1IsDown,  // text 1 is "Down"
    Text1IsPut,   // text 1 is "Put"
};

// What happens once the box is answered.
enum class After {
    Return,
    Stop,     // on any answer
    StopOnNo, // on No; any other answer returns
};

// In a text, {1} to {3} stand for the caller's texts and {E} for the error
// description; everything else is literal, double blanks included.
struct Message {
    // Found by comparing, not by position, so the order of the rows does not matter; if two rows
    // shared a number, the first would be shown.
    int number;
    const char* text;
    Choice choice;
    // May be null only with Choice::None, for which firstTextChosen always picks `text`. With any
    // other choice a null here would reach fillIn, which builds a std::string from it.
    const char* otherText; // shown when the choice's condition does not hold
    const char* caption;
    Icon icon;
    // Flags joined with |, one for each button in the box.
    int buttons;
    // A single flag that is also contained in `buttons`. Questions 16, 18, 27 and 32 preset
    // Cancel, so a hasty Enter neither retries, aborts a load nor deletes.
    int defaultButton;
    After after;
    // Handed to rt::stop; null in the rows that return, where it is not read.
    const char* stopText;
};

// Button sets for the table. The answer is later compared with a single flag such as button::NO,
// not with one of these sets.
constexpr int OK = button::OK;
constexpr int YES_NO = button::YES | button::NO;
constexpr int YES_NO_CANCEL = button::YES | button::NO | button::CANCEL;
constexpr int RETRY_CANCEL = button::RETRY | button::CANCEL;
constexpr int OK_CANCEL = button::OK | button::CANCEL;
constexpr Icon EXCLAMATION = Icon::Exclamation;
constexpr Icon QUESTION = Icon::Question;
constexpr Choice NONE = Choice::None;
constexpr After RETURN = After::Return;
constexpr After STOP = After::Stop;

// Message 7 is shown nowhere in this program; it reports a failure like its
// neighbours, so it looks like them: "Dateifehler", exclamation, OK.
constexpr Message messages[] = {
    {1, "Fehler: ({E}) Zugriff {1}.  Mit OK Programm beenden.", NONE, nullptr,
     "Ungültige Datei", EXCLAMATION, OK, button::OK, STOP, "Invalid File!"},
    {2, "{1} Schlüssel sind defekt.  Sollen die Schlüssel repariert werden?", NONE, nullptr,
     "Ungültige Schlüssel", QUESTION, YES_NO, button::YES, After::StopOnNo,
     "Ungültige SChlüssel!"},
    {3, "Fehler: ({E}) Reparierversuch für {1}.  Mit OK Programm beenden.", NONE, nullptr,
     "Key Rebuild Error", EXCLAMATION, OK, button::OK, STOP, "Fehler Reparierversuch!"},
    {4, "Fehler: ({E}) Erstellung {1}.  Mit OK Programm beenden.", NONE, nullptr,
     "File Creation Error", EXCLAMATION, OK, button::OK, STOP, "Fehler Dateierstellung!"},
    {5, "Error: ({E}) opening created file:{1}.  Press OK to end this application.", NONE,
     nullptr, "File Creation Error", EXCLAMATION, OK, button::OK, STOP, "File Creation Error!"},
    {6, "Der Programmteil {1} ist noch nicht verfügbar.", NONE, nullptr, "Programminformation",
     EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {7, "Zugriffsproblem.  Fehler: {E}.  Einfügen abgebrochen", NONE, nullptr, "Dateifehler",
     EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {8, "Der Wert von {1} muss  kleiner als {2} sein.", NONE, nullptr, "Eingabefehler",
     EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {9, "Der Wert von {1} muss  grösser als {2} sein.", NONE, nullptr, "Eingabefehler",
     EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {10, "Der Wert von {1} muss zwischen {2} und {3}liegen.", NONE, nullptr, "Eingabefehler",
     EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {11, "Der Wert von {1} muss in der Datei {2} erfasst sein.", NONE, nullptr, "Eingabefehler",
     EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {12,
     "Dieser Record ist abhängig von der Datei {1}.  Beziehungsfelder können nicht verändert "
     "werden. Originalzustand hergestellt.",
     NONE, nullptr, "Beziehungsfehler", EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {13,
     "Dieser Record ist abhängig von der Datei {1}.  Der Satz kann nicht gelöscht werden  "
     "solange ein Beziehung besteht.",
     NONE, nullptr, "Beziehungsfehler", EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {14, "Fehler beim Zurückschreiben vom Satz.Fehler: {E}.", NONE, nullptr, "Dateifehler",
     EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {15, "Dieser Record wurde inzwischen verändert.", Choice::ErrorCodeSet,
     "Ein Fehler ({E}) ist aufgetreten beim Zurückschreiben des Records.  Möglicher Grund: {1}.",
     "Dateifehler", EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {16, "Ein Fehler beim Ändern des Records ist aufgetreten. Nochmals probieren?", NONE, nullptr,
     "Dateifehler", EXCLAMATION, YES_NO_CANCEL, button::CANCEL, RETURN, nullptr},
    {17, "Ein Fehler ({E}) ist aufgetreten beim Löschen des Records aus der Datei {1}.", NONE,
     nullptr, "Dateifehler", EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {18, "Ein Fehler beim Löschen der Records ist aufgetreten. Nochmals probieren?", NONE, nullptr,
     "Dateifehler", EXCLAMATION, YES_NO_CANCEL, button::CANCEL, RETURN, nullptr},
    {19,
     "This procedure was called to insert a record, however inserts are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     NONE, nullptr, "Invalid Request", EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {20,
     "This procedure was called to change a record, however changes are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     NONE, nullptr, "Invalid Request", EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {21,
     "This procedure was called to delete a record, however deletions are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     NONE, nullptr, "Invalid Request", EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {22,
     "Die Datei {1} ist nicht vorhanden, und eine Erstellung ist nicht erlaubt.  Mit OK das "
     "Programm beenden.",
     NONE, nullptr, "Dateifehler", EXCLAMATION, OK, button::OK, STOP, "File Creation Error!"},
    {23, "Wollen Sie die Änderungen speichern?", NONE, nullptr, "Sicherheitsfrage", QUESTION,
     YES_NO_CANCEL, button::NO, RETURN, nullptr},
    {24, "Ein Satz mit diesem Schlüssel ist bereits vorhanden. Schlüssel:{1}", NONE, nullptr,
     "Dateifehler", EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {25, "Bei automatischer Nummernvergabe ist ein Fehler aufgetreten. Fehler: {E}.", NONE,
     nullptr, "Dateifehler", EXCLAMATION, RETRY_CANCEL, button::CANCEL, RETURN, nullptr},
    {26, "{1} Dateiladefehler.  Fehler: {E}.", NONE, nullptr, "Dateifehler", EXCLAMATION, OK,
     button::OK, RETURN, nullptr},
    {27, "Wollen Sie das Laden von {1} abbrechen?", NONE, nullptr, "Sicherheitsfrage", QUESTION,
     OK_CANCEL, button::CANCEL, RETURN, nullptr},
    {28, "{1} Dateiladefehler.  Die ausgesuchte Datei hat keinen Inhalt.", NONE, nullptr,
     "Dateifehler", EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {29, "Das Ende der Datei ist erreicht.  Wieder vom Anfang an beginnen?", Choice::Text1IsDown,
     "Der Anfang der Datei ist erreicht.  Wieder am Ende beginnen?", "Information", QUESTION,
     YES_NO, button::YES, RETURN, nullptr},
    {30, "Die Datei ({1}) kann nicht geöffnet werden.  Fehler: {E}.", NONE, nullptr,
     "Dateifehler", EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {31,
     "Ein Fehler beim Ändern der Daten in der Datei {2} ist aufgetreten.  Fehler: {E}",
     Choice::Text1IsPut,
     "Ein Fehler beim Löschen der Daten in der Datei {2} ist aufgetreten.  Fehler: {E}",
     "Dateifehler", EXCLAMATION, OK, button::OK, RETURN, nullptr},
    {32,
     "Der Unterlegte Record wurde zum Löschen ausgewählt.  Mit OK die Löschung bestätigen.",
     NONE, nullptr, "Sicherheitsfrage", QUESTION, OK_CANCEL, button::CANCEL, RETURN, nullptr},
};

// Size in characters of the fixed text through which describe() passes its result.
constexpr int descriptionLength = 150;

// Removes trailing blanks only; leading and inner ones stay, since the messages contain double
// blanks on purpose.
std::string clipped(std::string text)
{
    const auto last = text.find_last_not_of(' ');
    // `last` is the index of the last character to keep: for "Put  " it is 2, so erasing starts at
    // 3 and leaves "Put". A text that is empty or all blanks gives npos and is erased from 0.
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

// Built from the error state before anything is shown, so that it always
// describes the caller's last file operation.
std::string describe(const rt::ErrorState& error)
{
    // A driver error carries its code as text, every other error as a number. Both parts are
    // clipped first, so that the bracket follows after one blank: the text "Not found   " with
    // code 2 becomes "Not found (2)".
    std::string description =
        error.code == rt::error::DRIVER_ERROR
            ? clipped(error.driverText) + " (" + clipped(error.driverCode) + ")"
            : clipped(error.text) + " (" + std::to_string(error.code) + ")";
    return rt::Text<descriptionLength>(description).clip();
}

// Puts the texts into their places in one pass, so that a caller's text is
// never taken for a place of its own.
std::string fillIn(const std::string& pattern, const std::string (&texts)[3],
                   const std::string& description)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A place is exactly three characters long. The length is tested before the closing brace
        // is looked at, so a lone { near the end of a pattern cannot lead to a read beyond it.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
            const char place = pattern[i + 1];
            if (place >= '1' && place <= '3') {
                // The digits count from 1 and the array from 0: '1' gives texts[0], '3' gives
                // texts[2].
                out += texts[place - '1'];
                // Passes the digit and the closing brace; the loop's own step does the rest. With
                // the { at index 8, i becomes 10 and copying goes on at 11.
                i += 2;
                continue;
            }
            if (place == 'E') {
                out += description;
                i += 2;
                continue;
            }
        }
        // Also reached by a brace that opens no known place, so {4} or {x} would appear in the box
        // as written.
        out += pattern[i];
    }
    return out;
}

// Expects text1 already clipped, because the comparisons are exact and mind upper and lower case.
// An unclipped "Down " would make message 29 speak of the beginning of the file instead of its
// end.
bool firstTextChosen(Choice choice, int errorCode, const std::string& text1)
{
    switch (choice) {
    case Choice::ErrorCodeSet:
        return errorCode != 0;
    case Choice::Text1IsDown:
        return text1 == "Down";
    case Choice::Text1IsPut:
        return text1 == "Put";
    case Choice::None:
        break;
    }
    // Choice::None comes here, which is why its rows need no second text.
    return true;
}

} // namespace

// The texts are taken by value because this coroutine is suspended while the box is open; its own
// copies live on even when the caller passed temporaries.
rt::Task<int> STANDARDMESSAGE(int number, std::string text1, std::string text2,
                              std::string text3, std::string /*text4: no message shows it*/)
{
    // One snapshot serves both the description and the choice between the two texts of message 15,
    // so they cannot speak of different operations.
    const rt::ErrorState error = rt::errorState();
    const std::string description = describe(error);

    const auto found = std::find_if(std::begin(messages), std::end(messages),
                                    [number](const Message& m) { return m.number == number; });
    // Nobody asks for a number that has no message: show nothing, and answer
    // with no button.
    if (found == std::end(messages))
        co_return 0;
    const Message& message = *found;

    // Clipped once here, for the comparison in firstTextChosen as well as for the insertion:
    // message 24 with "Meier   " ends in "Schlüssel:Meier".
    const std::string texts[3] = {clipped(std::move(text1)), clipped(std::move(text2)),
                                  clipped(std::move(text3))};
    // Text 1 may steer the choice without being shown. Message 31 with "Put" and "Adressen" picks
    // the text about changing, whose places are {2} and {E} only.
    const char* pattern =
        firstTextChosen(message.choice, error.code, texts[0]) ? message.text : message.otherText;

    const int answer =
        co_await rt::message(fillIn(pattern, texts, description), message.caption, message.icon,
                             message.buttons, message.defaultButton);

    // An answer of 0 does not stop the program even here; it goes back to the caller like any
    // other answer.
    if (message.after == After::Stop && answer != 0)
        rt::stop(0, message.stopText);
    // Used by message 2 alone: No stops the program, while after Yes the call returns and
    // OPENADRFILE goes on to rebuild the keys.
    if (message.after == After::StopOnNo && answer == button::NO)
        rt::stop(0, message.stopText);
    co_return answer;
}

// Reads the state at the moment of the call, so call it before the thread's next file operation.
std::string errorDescription()
{
    return describe(rt::errorState());
}

} // namespace data
