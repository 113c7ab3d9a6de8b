/*
 * Runs the address form the way a calling procedure does, and lets a test act as its user and look
 * at the outcome. startForm() puts the request and the name into a shared call record and starts a
 * procedure that fetches the address, runs UPDATEPROC and notes the response and the buffer there.
 * Meanwhile the test works the window through its fields and buttons, which are looked up by
 * equate. The results count only once waitForEnd() has returned true. As there is just one call
 * record, one form can run at a time.
 */
#include "tests/form/form_fixture.h"

#include "data/adr_file.h"
#include "data/globals.h"
#include "form/updateproc.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/threads.h"
#include "tests/data/second_connection.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace form_testing {

using data::ADR;
using testing_support::visibleWindow;
using testing_support::waitUntil;

namespace {

struct Call {
    int request = 0;
    std::string name;
    bool ended = false;
    // Empty until UPDATEPROC has returned, which tells "no answer yet" from any response value.
    std::optional<int> response;
    data::AdrRecord bufferAfter;
};
// rt::start is given only the function and a number, so the procedure's input and results travel
// through this variable.
Call call;

rt::Task<> callingProcedure()
{
    co_await data::borrowAdrFile();
    // Without a name the form gets an empty buffer and no current record. With one, the read fills
    // the buffer and makes that address current, as a change or a delete needs.
    if (call.name.empty()) {
        rt::forgetCurrent(ADR);
        ADR->clear();
    } else {
        ADR->clear();
        ADR->NAME = call.name;
        rt::setToKey(ADR.KEY_NAME);
        rt::readNext(ADR);
    }
    data::GLOBALREQUEST = call.request;
    co_await form::UPDATEPROC();
    call.response = data::GLOBALRESPONSE;
    // Copied before the file is given back, while the buffer still holds what the form left in it.
    call.bufferAfter = *ADR;
    co_await data::giveBackAdrFile();
    // Set last: a test waiting for it then finds the results complete and the file given back.
    call.ended = true;
}

} // namespace

void FormTest::SetUp()
{
    AddressFolder::SetUp();
    data_testing::makeAddressFile(startingAddresses());
    call = Call{};
}

void FormTest::TearDown()
{
    // The program ends first, while its folder still exists. A procedure cut short never gives the
    // file back, so its use count is set to zero for the next test.
    rt::scheduler::endProgram();
    data::ADRUSECOUNT = 0;
    AddressFolder::TearDown();
}

// Listed in key order; tests pick addresses by index and compare the whole list with stored().
const std::vector<data::AdrRecord>& FormTest::startingAddresses()
{
    using data_testing::address;
    static const std::vector<data::AdrRecord> addresses = {
        address("Berger, Anna", "bei Huber", "Lindenweg 3", "01067", "Dresden"),
        address("Müller, Jörg", "", "Hauptstraße 12", "80331", "München"),
        address("Zeller, Otto", "2. Stock", "Am Bach 1", "6020", "Innsbruck"),
    };
    return addresses;
}

void FormTest::startForm(int request, const std::string& name)
{
    call = Call{}; // a test may call the form again once it has ended
    call.request = request;
    call.name = name;
    rt::start(callingProcedure, 25000);
}

// Waits for the window to show. If it does not in time, the second lookup returns null.
QWidget* FormTest::formWindow()
{
    waitUntil([] { return visibleWindow("UPDATEPROC$FORMWINDOW") != nullptr; });
    return visibleWindow("UPDATEPROC$FORMWINDOW");
}

bool FormTest::waitForEnd()
{
    return waitUntil([] { return call.ended; });
}

bool FormTest::ended() const
{
    return call.ended;
}

std::optional<int> FormTest::response() const
{
    return call.response;
}

data::AdrRecord FormTest::bufferAfter() const
{
    return call.bufferAfter;
}

QLineEdit* FormTest::entry(const char* equate)
{
    QWidget* form = formWindow();
    return form ? form->findChild<QLineEdit*>(equate) : nullptr;
}

QPushButton* FormTest::button(const char* equate)
{
    QWidget* form = formWindow();
    return form ? form->findChild<QPushButton*>(equate) : nullptr;
}

// Works like typing after the existing text: the cursor goes to the end and nothing is selected,
// so "-Neustadt" typed into "Dresden" gives "Dresden-Neustadt".
void FormTest::type(const char* equate, const QString& text)
{
    QLineEdit* field = entry(equate);
    ASSERT_NE(field, nullptr) << equate;
    field->setFocus();
    field->end(false);
    for (const QChar character : text) {
        // QTest::keyClick takes a single char, which is enough for ASCII; other letters are sent
        // as key events that carry the text themselves.
        if (character.unicode() < 0x80) {
            QTest::keyClick(field, character.toLatin1());
        } else {
            // A letter a keyboard layout gives directly, as an umlaut key does.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(field, &press);
            QApplication::sendEvent(field, &release);
        }
    }
}

void FormTest::press(const char* equate)
{
    QPushButton* pushed = button(equate);
    ASSERT_NE(pushed, nullptr) << equate;
    QTest::mouseClick(pushed, Qt::LeftButton);
}

void FormTest::closeByItsCloseBox()
{
    QWidget* form = formWindow();
    ASSERT_NE(form, nullptr);
    form->close();
}

// Reads through a connection of its own, so it shows what is in the file and not what the form's
// buffer holds.
std::vector<data::AdrRecord> FormTest::stored()
{
    return data_testing::SecondConnection().addresses();
}

std::vector<data::AdrRecord> with(std::vector<data::AdrRecord> addresses, const data::AdrRecord& added)
{
    addresses.push_back(added);
    return addresses;
}

} // namespace form_testing
