/*
 * Gives the window tests one shared server, fills its address table, and takes the server away and
 * back. A test first puts addresses there under an application name; a stall later finds the
 * connection's process by that name. The stalled process id is kept between failing and
 * recovering, so one stall at a time can be undone.
 */
#include "tests/server_gui/server_gui_fixture.h"

#include "runtime/files/keyed_file.h"
#include "tests/data/address_folder.h"
#include "tests/support/gui.h"

#include <csignal>
#include <iostream>
#include <sstream>

namespace server_gui {

server_test::PrivateServer& server()
{
    static server_test::PrivateServer running;
    return running;
}

void putAddressesOnServer(const std::vector<data::AdrRecord>& records, const std::string& application)
{
    // The owner's role makes the file; the program then works under the user's role.
    rt::setDiskPath(data::ADR, server().ownerLocation());
    data_testing::makeAddressFile(records);
    rt::setDiskPath(data::ADR, server().userLocation() + " application_name=" + application);
}

std::string storedLine(const data::AdrRecord& record)
{
    // Matches a row of storedOnServer: an empty ZUSATZ gives "Meier||Weg 1|53111|Bonn".
    return record.NAME.clip() + "|" + record.ZUSATZ.clip() + "|" + record.STRASSE.clip() + "|" + record.PLZ.clip() +
           "|" + record.ORT.clip();
}

std::vector<std::string> storedOnServer()
{
    std::string output;
    EXPECT_TRUE(server().runSql("SELECT name, zusatz, strasse, plz, ort FROM adressen ORDER BY sortkey, id", &output));
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

QMessageBox* boxSaying(const std::string& containing)
{
    QMessageBox* found = nullptr;
    const QString wanted = QString::fromStdString(containing);
    testing_support::waitUntil(
        [&] {
            for (QMessageBox* box : testing_support::messageBoxes())
                if (box->text().contains(wanted)) {
                    found = box;
                    return true;
                }
            return false;
        },
        PATIENCE);
    // Null when no such box appeared within PATIENCE.
    return found;
}

namespace {

pid_t stalled = 0;

bool stopHard(const std::string&)
{
    return server().stopImmediately();
}

bool startAgain()
{
    return server().start();
}

bool stall(const std::string& application)
{
    stalled = server().backendOf(application);
    // The check comes first because kill with 0 would stop the test's own process group.
    return stalled > 0 && kill(stalled, SIGSTOP) == 0;
}

bool goOn()
{
    const bool resumed = stalled > 0 && kill(stalled, SIGCONT) == 0;
    // Forgotten even if the signal failed, so resumeStalled never signals an old process id.
    stalled = 0;
    return resumed;
}

} // namespace

const Fault STOPPED_HARD{"StoppedHard", stopHard, startAgain};
const Fault STALLED{"Stalled", stall, goOn};

void resumeStalled()
{
    if (stalled > 0)
        goOn();
}

void noteOutcome(const std::string& what, const std::string& detail)
{
    ::testing::Test::RecordProperty(what, detail);
    std::cout << "[ outcome  ] " << what << ": " << detail << std::endl;
}

} // namespace server_gui
