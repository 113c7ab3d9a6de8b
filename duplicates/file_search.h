#pragma once
// The search for duplicates over the open address file, a batch of
// addresses at a time, so that a window can show how far it has got and
// the user can stop it between two batches. Every address is read twice
// in name order, into the calling thread's record buffer: once to count
// the keys, once to keep the addresses that share one.

#include "duplicates/finder.h"

#include <string>
#include <vector>

namespace duplicates {

class FileSearch {
public:
    static constexpr int BATCH = 5000; // addresses read at each step

    FileSearch(); // counts the addresses of the open file

    // Reads the next addresses; false once the search is done or a read
    // failed (the file services' error state says why).
    bool step(int addresses = BATCH);
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    long done() const { return done_; }   // addresses read in both passes
    long total() const;                   // of that many, twice the file's addresses
    long searched() const { return searched_; } // addresses of the file, as the second pass found them

    // Once finished: the groups, in name order of their first address.
    std::vector<Group> groups();

private:
    bool readNext(Address& address);
    Finder finder_;
    long counted_ = 0;
    long done_ = 0;
    long searched_ = 0;
    int pass_ = 0; // 0 before the first read, then 1 and 2
    bool finished_ = false;
    bool failed_ = false;
};

// What a search found, in one sentence: "2 groups of probable duplicates
// with 5 addresses; 3000 addresses searched."
std::string summaryOf(const std::vector<Group>& groups, long searched);

} // namespace duplicates
