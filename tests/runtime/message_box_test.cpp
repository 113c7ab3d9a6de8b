// Message boxes: Escape and the close box never make a decision the box
// does not offer as Cancel, and texts are shown exactly as given.

#include "runtime/windows/message_box.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/threads.h"
#include "tests/support/gui.h"

#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testing_support::messageBoxes;
using testing_support::postedEventsHandled;
using testing_support::waitUntil;
namespace button = rt::button;

// Input and result of ask(), which takes no arguments. An empty answer means that the box has not
// been answered yet.
int shownButtons = 0;
std::string shownText;
std::optional<int> answer;

rt::Task<> ask()
{
    answer = co_await rt::message(shownText, "Test", rt::Icon::Question, shownButtons, button::OK);
}

class MessageBoxes : public ::testing::Test {
protected:
    void TearDown() override { rt::scheduler::endProgram(); }

    // Fills the variables before the thread starts, since ask() reads them when it runs, and
    // clears the answer of an earlier box. Returns null if no box appeared, so callers check the
    // pointer before using it.
    QMessageBox* show(int buttons, std::string text = "Question")
    {
        shownButtons = buttons;
        shownText = std::move(text);
        answer.reset();
        rt::start(ask, 25000);
        EXPECT_TRUE(waitUntil([] { return messageBoxes().size() == 1; }));
        return messageBoxes().empty() ? nullptr : messageBoxes().front();
    }
};

struct EscapeCase {
    const char* name;
    int buttons;
    std::optional<int> answer; // none: the box stays open
};

class EscapeAndCloseBox : public MessageBoxes, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeAndCloseBox, AnswerCancelOnlyWhereTheBoxOffersIt)
{
    // Each set of buttons is tried twice with a fresh box, first with Escape, then with the close
    // box.
    for (bool byEscape : {true, false}) {
        QMessageBox* box = show(GetParam().buttons);
        ASSERT_NE(box, nullptr);
        if (byEscape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
        if (GetParam().answer) {
            ASSERT_TRUE(waitUntil([] { return answer.has_value(); }));
            EXPECT_EQ(*answer, *GetParam().answer);
        } else {
            // An answer would have been passed on by now.
            ASSERT_TRUE(postedEventsHandled());
            EXPECT_FALSE(answer.has_value()) << (byEscape ? "Escape" : "the close box") << " made a decision";
            // Having no answer is not enough: the box must also still be there for the user to
            // decide.
            ASSERT_EQ(messageBoxes().size(), 1u);
            EXPECT_FALSE(box->windowFlags() & Qt::WindowCloseButtonHint) << "a close box that does nothing";
            // One of its own buttons still answers it.
            QTest::keyClick(box, Qt::Key_Return);
            // The answer's value does not matter here; the box has to be ended so that the next
            // round can start.
            ASSERT_TRUE(waitUntil([] { return answer.has_value(); }));
        }
        // show() waits for exactly one box, so one left over from the Escape round could be taken
        // for the new one.
        ASSERT_TRUE(waitUntil([] { return messageBoxes().empty(); }));
    }
}

// For example, Yes and No expect no answer, so the box must survive Escape, while Retry and Cancel
// expect CANCEL. The names become part of the test names, where googletest allows no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Buttons, EscapeAndCloseBox,
    ::testing::Values(EscapeCase{"YesNo", button::YES | button::NO, std::nullopt},
                      EscapeCase{"OkOnly", button::OK, std::nullopt},
                      EscapeCase{"RetryCancel", button::RETRY | button::CANCEL, button::CANCEL},
                      EscapeCase{"OkCancel", button::OK | button::CANCEL, button::CANCEL},
                      EscapeCase{"YesNoCancel", button::YES | button::NO | button::CANCEL, button::CANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBoxes, ShowTheirTextAsPlainTextWithEveryBlank)
{
    // Holds tags, an entity and double blanks, all of which would look different if the text were
    // rendered as HTML.
    const std::string typed = "<b>Müller</b>  &amp; Söhne <br>  Ort";
    QMessageBox* box = show(button::OK, typed);
    ASSERT_NE(box, nullptr);
    // text() gives back the string as it was set whatever the format, so the format needs a check
    // of its own.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text().toStdString(), typed);
}

} // namespace
