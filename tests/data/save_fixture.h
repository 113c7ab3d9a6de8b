#pragma once
// Change and delete as the update form calls them: a procedure borrows the
// file, makes an address current as the browse does, lets the user edit
// the buffer, lets another workstation act meanwhile, and saves. The file
// is in a folder of its own; a second connection watches whether anybody
// holds the file while a message is open and after the routine returned.

#include "data/adr.h"
#include "tests/data/address_folder.h"
#include "tests/data/program_run.h"
#include "tests/data/second_connection.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace data_testing {

struct Save {
    enum class Routine { Change, Delete } routine = Routine::Change;
    std::string name;  // the address made current
    int occurrence = 1; // which of the addresses with that name
    std::function<void(data::AdrRecord&)> edit = [](data::AdrRecord&) {};
    std::function<void()> meanwhile = [] {}; // between reading and saving
    std::function<void()> whileShown = [] {}; // while a message is open, before it is watched
};

struct Saved {
    ProgramRun run;
    std::optional<int> result;
    data::AdrRecord edited;      // the buffer as the user left it
    data::AdrRecord bufferAfter; // the buffer once the routine returned
    rt::ErrorState stateAfter;
    bool freeAfter = false;      // nobody held the file once it returned
    std::vector<bool> freeWhileShown; // for each message, while it was open
    std::vector<data::AdrRecord> stored; // the file afterwards
};

class SaveFixture : public AddressFolder {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the save, answering every message with OK.
    Saved save(Save what);

    SecondConnection& probe() { return *probe_; }

    static const std::vector<data::AdrRecord>& startingAddresses();
    static const data::AdrRecord& berger(); // the first of the two "Berger"

private:
    std::unique_ptr<SecondConnection> probe_;
};

// The error description the messages show for an error code of ours.
std::string description(int code);

} // namespace data_testing
