#pragma once
// The search for duplicates over the open address file, a batch of
// addresses at a time, so that a window can show how far it has got and
// the user can stop it between two batches. Every address is read once in
// name order, into the calling thread's record buffer, and its key
// counted; then the few whose key came more than once are read again by
// their numbers, to be kept and compared.

#include "duplicates/finder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace duplicates {

class FileSearch {
public:
    // Addresses read at each step: a few milliseconds' reading, so that
    // the window answers Cancel between two steps at once.
    static constexpr int BATCH = 2500;

    FileSearch(); // counts the addresses of the open file

    // Reads the next addresses; false once the search is done or a read
    // failed (the file services' error state says why).
    bool step(int addresses = BATCH);
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    long done() const { return done_; }   // addresses read in name order
    long total() const;                   // of that many, the file's addresses
    long searched() const { return done_; } // addresses of the file, as the search found them

    // Once finished: the groups, in name order of their first address.
    std::vector<Group> groups();

private:
    bool readOn(int addresses);  // in name order; false when that is done or failed
    bool readAgain(int addresses);
    void takeBuffer();
    Finder finder_;
    Address address_; // the one just read, its texts' room used again
    long counted_ = 0;
    long done_ = 0;
    bool started_ = false;
    bool readThrough_ = false;
    std::vector<std::int64_t> again_; // numbers of the addresses to read again
    size_t readAgain_ = 0;           // of them, read so far
    bool finished_ = false;
    bool failed_ = false;
};

// What a search found, in one sentence: "2 groups of probable duplicates
// with 5 addresses; 3000 addresses searched."
std::string summaryOf(const std::vector<Group>& groups, long searched);

} // namespace duplicates
