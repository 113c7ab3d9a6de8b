// The standard messages: for every number the box's text, caption, icon,
// buttons and default button, then the answer returned or the program
// stopped; the error description built from the calling thread's error
// state.

#include "data/standard_message.h"
#include "runtime/windows/events.h"
#include "runtime/files/keyed_file.h"
#include "tests/data/program_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using data_testing::runProgram;
using QMB = QMessageBox;
namespace button = rt::button;

// One row drives one run of the program: the number, texts and error state go in, a button is
// pressed, and the other fields say what the box and the end of the run must look like. A message
// that branches on its input or on the answer has a row for each branch, so a number can occur
// more than once.
struct Case {
    // Becomes part of the test's name, so it must be unique among the rows and hold only letters,
    // digits and underscores.
    const char* name;
    int number;
    // May hold fewer than four texts; showMessage fills the rest with empty strings.
    std::vector<std::string> texts; // text 1 to text 4
    rt::ErrorState error;
    // Serves twice: it is the button the run answers with and, where the message does not stop the
    // program, the value the call must return.
    int press;
    std::string text;
    std::string caption;
    QMB::Icon icon;
    QMB::StandardButtons buttons;
    QMB::StandardButton defaultButton;
    // Also decides which checks run: with a text here the test expects the procedure never to get
    // its answer back.
    const char* stopText; // nullptr: the answer is returned
};

// Our own error texts come from the file services; here the state is put in
// by hand, with trailing blanks that the description must drop.
const rt::ErrorState denied{rt::error::ACCESS_DENIED, "Zugriff verweigert   ", "", ""};
// The description expected for `denied`: its text without the trailing blanks, then the error code
// in parentheses. The rows splice it into their texts.
const std::string D = "Zugriff verweigert (5)";
// Code 0 with a text, for the message whose wording depends on whether an error is set; the
// description then reads "Kein Fehler (0)".
const rt::ErrorState noError{0, "Kein Fehler", "", ""};
// For a driver error the description takes the driver's own text and code instead of the general
// text: "database disk image is malformed (SQLITE_CORRUPT (11))". Both parts end in blanks here,
// so a missing trim of either shows in the expected text.
const rt::ErrorState driver{rt::error::DRIVER_ERROR, "Fehler des Dateitreibers",
                            "database disk image is malformed  ", "SQLITE_CORRUPT (11)  "};
// The first two end in blanks, which must not reach the box: "Eins   " is expected as "Eins". All
// four differ, so a message that puts in the wrong text fails.
const std::vector<std::string> T = {"Eins   ", "Zwei ", "Drei", "Vier"};

// These short forms, like D and T above, are used to build the table, so they must stay ahead of
// it: objects in one source file are initialized in the order they are defined.
const QMB::Icon EX = QMB::Warning;
const QMB::Icon QU = QMB::Question;
const QMB::StandardButtons YNC = QMB::Yes | QMB::No | QMB::Cancel;

// Covers numbers 1 to 32. Number 2 has a row for each answer, since Yes returns and No stops the
// program. Numbers 29 and 31 choose their wording by text 1: "Downwards" must give the same box as
// "Up", which shows that "Down" is compared as a whole and not as a beginning. Texts are compared
// exactly, double blanks included.
const Case cases[] = {
    {"m1", 1, T, denied, button::OK, "Fehler: (" + D + ") Zugriff Eins.  Mit OK Programm beenden.",
     "Ungültige Datei", EX, QMB::Ok, QMB::Ok, "Invalid File!"},
    {"m1_empty_text", 1, {}, denied, button::OK,
     "Fehler: (" + D + ") Zugriff .  Mit OK Programm beenden.", "Ungültige Datei", EX, QMB::Ok,
     QMB::Ok, "Invalid File!"},
    {"m2_yes", 2, T, denied, button::YES,
     "Eins Schlüssel sind defekt.  Sollen die Schlüssel repariert werden?",
     "Ungültige Schlüssel", QU, QMB::Yes | QMB::No, QMB::Yes, nullptr},
    {"m2_no", 2, T, denied, button::NO,
     "Eins Schlüssel sind defekt.  Sollen die Schlüssel repariert werden?",
     "Ungültige Schlüssel", QU, QMB::Yes | QMB::No, QMB::Yes, "Ungültige SChlüssel!"},
    {"m3", 3, T, denied, button::OK,
     "Fehler: (" + D + ") Reparierversuch für Eins.  Mit OK Programm beenden.",
     "Key Rebuild Error", EX, QMB::Ok, QMB::Ok, "Fehler Reparierversuch!"},
    {"m4", 4, T, denied, button::OK,
     "Fehler: (" + D + ") Erstellung Eins.  Mit OK Programm beenden.", "File Creation Error", EX,
     QMB::Ok, QMB::Ok, "Fehler Dateierstellung!"},
    {"m5", 5, T, denied, button::OK,
     "Error: (" + D + ") opening created file:Eins.  Press OK to end this application.",
     "File Creation Error", EX, QMB::Ok, QMB::Ok, "File Creation Error!"},
    {"m6", 6, T, denied, button::OK, "Der Programmteil Eins ist noch nicht verfügbar.",
     "Programminformation", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m7", 7, T, denied, button::OK,
     "Zugriffsproblem.  Fehler: " + D + ".  Einfügen abgebrochen", "Dateifehler", EX, QMB::Ok,
     QMB::Ok, nullptr},
    {"m8", 8, T, denied, button::OK, "Der Wert von Eins muss  kleiner als Zwei sein.",
     "Eingabefehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m9", 9, T, denied, button::OK, "Der Wert von Eins muss  grösser als Zwei sein.",
     "Eingabefehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m10", 10, T, denied, button::OK, "Der Wert von Eins muss zwischen Zwei und Dreiliegen.",
     "Eingabefehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m11", 11, T, denied, button::OK, "Der Wert von Eins muss in der Datei Zwei erfasst sein.",
     "Eingabefehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m12", 12, T, denied, button::OK,
     "Dieser Record ist abhängig von der Datei Eins.  Beziehungsfelder können nicht verändert "
     "werden. Originalzustand hergestellt.",
     "Beziehungsfehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m13", 13, T, denied, button::OK,
     "Dieser Record ist abhängig von der Datei Eins.  Der Satz kann nicht gelöscht werden  "
     "solange ein Beziehung besteht.",
     "Beziehungsfehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m14", 14, T, denied, button::OK, "Fehler beim Zurückschreiben vom Satz.Fehler: " + D + ".",
     "Dateifehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m15_error", 15, T, denied, button::OK, "Dieser Record wurde inzwischen verändert.",
     "Dateifehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m15_no_error", 15, T, noError, button::OK,
     "Ein Fehler (Kein Fehler (0)) ist aufgetreten beim Zurückschreiben des Records.  Möglicher "
     "Grund: Eins.",
     "Dateifehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m16", 16, T, denied, button::NO,
     "Ein Fehler beim Ändern des Records ist aufgetreten. Nochmals probieren?", "Dateifehler", EX,
     YNC, QMB::Cancel, nullptr},
    {"m17", 17, T, denied, button::OK,
     "Ein Fehler (" + D + ") ist aufgetreten beim Löschen des Records aus der Datei Eins.",
     "Dateifehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m18", 18, T, denied, button::YES,
     "Ein Fehler beim Löschen der Records ist aufgetreten. Nochmals probieren?", "Dateifehler",
     EX, YNC, QMB::Cancel, nullptr},
    {"m19", 19, T, denied, button::OK,
     "This procedure was called to insert a record, however inserts are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     "Invalid Request", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m20", 20, T, denied, button::OK,
     "This procedure was called to change a record, however changes are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     "Invalid Request", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m21", 21, T, denied, button::OK,
     "This procedure was called to delete a record, however deletions are not allowed for this "
     "procedure.  Press OK to return to the calling procedure",
     "Invalid Request", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m22", 22, T, denied, button::OK,
     "Die Datei Eins ist nicht vorhanden, und eine Erstellung ist nicht erlaubt.  Mit OK das "
     "Programm beenden.",
     "Dateifehler", EX, QMB::Ok, QMB::Ok, "File Creation Error!"},
    {"m23", 23, T, denied, button::CANCEL, "Wollen Sie die Änderungen speichern?",
     "Sicherheitsfrage", QU, YNC, QMB::No, nullptr},
    {"m24", 24, T, denied, button::OK,
     "Ein Satz mit diesem Schlüssel ist bereits vorhanden. Schlüssel:Eins", "Dateifehler", EX,
     QMB::Ok, QMB::Ok, nullptr},
    {"m25", 25, T, denied, button::RETRY,
     "Bei automatischer Nummernvergabe ist ein Fehler aufgetreten. Fehler: " + D + ".",
     "Dateifehler", EX, QMB::Retry | QMB::Cancel, QMB::Cancel, nullptr},
    {"m26", 26, T, denied, button::OK, "Eins Dateiladefehler.  Fehler: " + D + ".", "Dateifehler",
     EX, QMB::Ok, QMB::Ok, nullptr},
    {"m27", 27, T, denied, button::OK, "Wollen Sie das Laden von Eins abbrechen?",
     "Sicherheitsfrage", QU, QMB::Ok | QMB::Cancel, QMB::Cancel, nullptr},
    {"m28", 28, T, denied, button::OK,
     "Eins Dateiladefehler.  Die ausgesuchte Datei hat keinen Inhalt.", "Dateifehler", EX,
     QMB::Ok, QMB::Ok, nullptr},
    {"m29_down", 29, {"Down"}, denied, button::NO,
     "Das Ende der Datei ist erreicht.  Wieder vom Anfang an beginnen?", "Information", QU,
     QMB::Yes | QMB::No, QMB::Yes, nullptr},
    {"m29_up", 29, {"Up"}, denied, button::YES,
     "Der Anfang der Datei ist erreicht.  Wieder am Ende beginnen?", "Information", QU,
     QMB::Yes | QMB::No, QMB::Yes, nullptr},
    {"m29_whole_text_compared", 29, {"Downwards"}, denied, button::YES,
     "Der Anfang der Datei ist erreicht.  Wieder am Ende beginnen?", "Information", QU,
     QMB::Yes | QMB::No, QMB::Yes, nullptr},
    {"m30", 30, T, denied, button::OK,
     "Die Datei (Eins) kann nicht geöffnet werden.  Fehler: " + D + ".", "Dateifehler", EX,
     QMB::Ok, QMB::Ok, nullptr},
    {"m30_driver_error", 30, {"ADRESSEN.db"}, driver, button::OK,
     "Die Datei (ADRESSEN.db) kann nicht geöffnet werden.  Fehler: database disk image is "
     "malformed (SQLITE_CORRUPT (11)).",
     "Dateifehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m31_put", 31, {"Put", "Adressen"}, denied, button::OK,
     "Ein Fehler beim Ändern der Daten in der Datei Adressen ist aufgetreten.  Fehler: " + D,
     "Dateifehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m31_other", 31, {"Delete", "Adressen"}, denied, button::OK,
     "Ein Fehler beim Löschen der Daten in der Datei Adressen ist aufgetreten.  Fehler: " + D,
     "Dateifehler", EX, QMB::Ok, QMB::Ok, nullptr},
    {"m32", 32, T, denied, button::CANCEL,
     "Der Unterlegte Record wurde zum Löschen ausgewählt.  Mit OK die Löschung bestätigen.",
     "Sicherheitsfrage", QU, QMB::Ok | QMB::Cancel, QMB::Cancel, nullptr},
};

// What the procedure saw; the procedure thread has an error state of its
// own, so the case's state is put in there.
const rt::ErrorState* stateToShow = nullptr;
// The procedure takes no parameters, so show() hands it its input through these variables and it
// leaves its results in them.
int number = 0;
std::vector<std::string> texts;
// Empty means the procedure never got past the message, which an answer of 0 could not be told
// from in a plain int.
std::optional<int> returned;
// Set only when the message returns, and not cleared between runs, so it means something only
// while `returned` holds a value.
rt::ErrorState stateAfter;

// Runs as the program's procedure: sets up the error state, calls the message with four texts, and
// records the answer and the state it leaves. When the message stops the program, the two
// assignments after the call are not reached.
rt::Task<> showMessage()
{
    // Has to come before the call, because the message builds its description from the state of
    // the thread it runs on.
    rt::restoreErrorState(*stateToShow);
    std::vector<std::string> t = texts;
    // Rows may give no text or only one or two; without the padding t[3] would reach past the end
    // of the vector.
    t.resize(4);
    returned = co_await data::STANDARDMESSAGE(number, t[0], t[1], t[2], t[3]);
    // Taken directly after the call, so that nothing else can change the state in between.
    stateAfter = rt::errorState();
}

// Runs the program once with one message and the given answers to its boxes. The results come back
// in two ways: boxes, exit code and stop text in the returned run, the answer and the error state
// in the variables above.
data_testing::ProgramRun show(int message, std::vector<std::string> callerTexts,
                              const rt::ErrorState& state, std::vector<data_testing::Answer> answers)
{
    // Only the address is kept, so the state must live until the run is over; a reference
    // parameter bound to the caller's object does that here.
    stateToShow = &state;
    number = message;
    texts = std::move(callerTexts);
    // Without this a run that stops would still show the answer of the run before it.
    returned.reset();
    return runProgram(showMessage, std::move(answers));
}

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Case;
// failures then name the row instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class StandardMessage : public ::testing::TestWithParam<Case> {};

TEST_P(StandardMessage, ShowsItsBoxThenReturnsTheAnswerOrStops)
{
    const Case& c = GetParam();
    const auto run = show(c.number, c.texts, c.error, {{c.press}});

    // Ends the test here if there is no box, since front() on an empty list is undefined.
    ASSERT_EQ(run.boxes.size(), 1u);
    const auto& box = run.boxes.front();
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(box.buttons, c.buttons);
    EXPECT_EQ(box.defaultButton, c.defaultButton);
    // Holds for both outcomes: a message that stops the program ends it with exit code 0 as well.
    EXPECT_EQ(run.exitCode, 0);
    // Either the program stopped with this text and nothing was returned, or it went on and the
    // pressed button came back; each branch also rules out the other outcome.
    if (c.stopText) {
        EXPECT_EQ(run.stopText, std::optional<std::string>(c.stopText));
        EXPECT_FALSE(returned.has_value()) << "nothing after a stopping message runs";
    } else {
        EXPECT_FALSE(run.stopText.has_value());
        EXPECT_EQ(returned, std::optional<int>(c.press));
        // A caller may still look at the error after the message, so code and driver text must be
        // the ones put in before the call.
        EXPECT_EQ(stateAfter.code, c.error.code) << "showing the box leaves the error state";
        EXPECT_EQ(stateAfter.driverText, c.error.driverText);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMessage, StandardMessage, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandardMessageNumbers, ANumberWithoutAMessageShowsNothingAndAnswersZero)
{
    // 0 and 33 lie directly outside the numbers 1 to 32, so a bound that is off by one shows; the
    // others lie further out.
    for (int outside : {0, 33, -1, 1000}) {
        // No answers are passed because no box may appear.
        const auto run = show(outside, T, denied, {});
        EXPECT_TRUE(run.boxes.empty()) << outside;
        // A value of 0, not an empty optional: the call must come back to the procedure.
        EXPECT_EQ(returned, std::optional<int>(0)) << outside;
        EXPECT_EQ(run.exitCode, 0);
    }
}

// The description is cut to 150 characters, counted as characters, and
// loses a blank that the cut leaves at its end.
TEST(ErrorDescription, IsCutTo150CharactersWithoutTrailingBlanks)
{
    struct Long {
        std::string driverText;
        std::string description;
    };
    // In UTF-8 each "ä" takes two bytes, so a cut counted in bytes would keep only 75 of them; 150
    // characters are 300 bytes.
    std::string umlauts;
    for (int i = 0; i < 200; ++i)
        umlauts += "ä";
    std::string cutUmlauts;
    for (int i = 0; i < 150; ++i)
        cutUmlauts += "ä";
    const std::string x149(149, 'x');
    const std::string x140(140, 'x');
    // The cut applies to the whole description, driver code included. In the second row 149
    // letters and one blank fill the 150 places, and the blank is then dropped, leaving 149. In
    // the third, 140 letters leave ten places, which " (SQLITE_I" fills exactly.
    const Long longOnes[] = {
        {umlauts, cutUmlauts},
        {x149 + "  tail", x149},
        {x140, x140 + " (SQLITE_I"},
    };
    for (const Long& l : longOnes) {
        const rt::ErrorState state{rt::error::DRIVER_ERROR, "Fehler des Dateitreibers",
                                   l.driverText, "SQLITE_IOERR (10)"};
        // Message 30 puts a full stop right after the description, so a blank left by the cut
        // would show in front of it.
        const auto run = show(30, {"ADRESSEN.db"}, state, {{button::OK}});
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes.front().text,
                  "Die Datei (ADRESSEN.db) kann nicht geöffnet werden.  Fehler: " + l.description +
                      ".");
    }
}

} // namespace
