// Deleting an address through the form: only a confirmation, no window;
// a failed delete is offered again.

#include "data/globals.h"
#include "runtime/windows/events.h"
#include "tests/data/other_workstation.h"
#include "tests/form/form_fixture.h"
#include "tests/support/gui.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

using form_testing::FormTest;
using testing_support::answerMessageBox;
using testing_support::visibleWindow;
using testing_support::waitUntil;
namespace button = rt::button;

using Delete = FormTest;

// boxSaying() compares this text as a whole, so the two blanks after the first sentence matter.
const char* const confirm = "Der Unterlegte Record wurde zum Löschen ausgewählt.  Mit OK die Löschung bestätigen.";
const char* const retry = "Ein Fehler beim Löschen der Records ist aufgetreten. Nochmals probieren?";

struct ConfirmCase {
    const char* name;
    int answer;
    bool deleted;
};

class DeleteConfirmed : public FormTest, public ::testing::WithParamInterface<ConfirmCase> {};

// Both answers must end the procedure without its window; only the response and the stored list
// differ between them.
TEST_P(DeleteConfirmed, DeletesOnlyOnOkAndShowsNoForm)
{
    bool formShown = false;
    startForm(data::REQUEST_DELETE, "Müller, Jörg");
    ASSERT_TRUE(answerMessageBox(GetParam().answer, confirm, 5000));
    // The condition is evaluated again and again until the end, and formShown keeps a sighting
    // once made, so a window that shows up and closes again before the end can still be noticed.
    ASSERT_TRUE(waitUntil([&] {
        formShown = formShown || visibleWindow("UPDATEPROC$FORMWINDOW");
        return ended();
    }));
    EXPECT_FALSE(formShown);
    EXPECT_EQ(response(), GetParam().deleted ? data::RESPONSE_COMPLETED : data::RESPONSE_CANCELLED);
    auto expected = startingAddresses();
    // Müller is the second starting address, hence the offset of one.
    if (GetParam().deleted)
        expected.erase(expected.begin() + 1);
    EXPECT_EQ(stored(), expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteConfirmed,
                         ::testing::Values(ConfirmCase{"OkDeletes", button::OK, true},
                                           ConfirmCase{"CancelKeeps", button::CANCEL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only looks for the box and leaves it open, unlike answerMessageBox(), so that something can
// happen while the question stands.
bool boxSaying(const char* text)
{
    for (QMessageBox* box : testing_support::messageBoxes())
        if (box->text() == text)
            return true;
    return false;
}

// The first OK fails because the record is already gone. Yes tries again and fails the same way,
// and No then ends it as cancelled: two rounds of an error box and a question.
TEST_F(Delete, AFailedDeleteIsOfferedAgainAndYesRetries)
{
    startForm(data::REQUEST_DELETE, "Zeller, Otto");
    // The question must be up before the other process deletes, as only then has the record been
    // read for the form.
    ASSERT_TRUE(waitUntil([] { return boxSaying(confirm); }));
    // Another workstation deletes it while the user reads the question.
    data_testing::otherProcess()->remove("Zeller, Otto");
    ASSERT_TRUE(answerMessageBox(button::OK, confirm));
    for (int answer : {button::YES, button::NO}) {
        ASSERT_TRUE(answerMessageBox(button::OK, "ist aufgetreten beim Löschen des Records aus der Datei Adressen."));
        ASSERT_TRUE(answerMessageBox(answer, retry));
    }
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(response(), data::RESPONSE_CANCELLED);
    // Two are left because the other process deleted one; the form's own attempts removed nothing
    // more.
    EXPECT_EQ(stored().size(), 2u);
}

} // namespace
