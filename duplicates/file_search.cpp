/*
 * Drives a Finder through two passes over the address file, one batch for each call of step. The
 * pass, the counts and the end are kept in members, so a batch can stop anywhere and the next call
 * goes on from there. The file's own read position is part of that state: both passes rely on
 * nothing else moving it between two steps.
 */
#include "duplicates/file_search.h"

#include "data/adr.h"
#include "exchange/transfer.h"
#include "runtime/files/keyed_file.h"

#include <algorithm>

namespace duplicates {

using data::ADR;

FileSearch::FileSearch() : counted_(rt::recordCount(ADR))
{
    finder_.expect(counted_);
}

// The file can grow while it is read, so the total follows done_ once that is larger, and a share
// of the two never passes 100%.
long FileSearch::total() const
{
    return std::max(2 * counted_, done_);
}

// False means the end of the file or a failed read; step tells them apart by the error code, which
// must still be unchanged then.
bool FileSearch::readNext(Address& address)
{
    rt::readNext(ADR);
    if (rt::errorCode() != rt::error::NONE)
        return false;
    address = {ADR->NAME.clip(), ADR->ZUSATZ.clip(), ADR->STRASSE.clip(), ADR->PLZ.clip(), ADR->ORT.clip()};
    return true;
}

bool FileSearch::step(int addresses)
{
    if (finished_)
        return false;
    if (pass_ == 0) {
        pass_ = 1;
        rt::setToStart(ADR.KEY_NAME);
    }
    Address address;
    // The read that meets the end uses up a turn too. With 3000 addresses and a batch of 5000, the
    // first step reads 3000, meets the end and reads 1999 of the second pass; the next reads the
    // other 1001 and finishes.
    for (int read = 0; read < addresses; ++read) {
        if (!readNext(address)) {
            if (rt::errorCode() != rt::error::RECORD_NOT_AVAILABLE) {
                failed_ = finished_ = true; // a read that fails ends the search; the error state says why
                return false;
            }
            if (pass_ == 2) {
                finished_ = true;
                rt::setError(rt::error::NONE);
                return false;
            }
            finder_.countingDone();
            pass_ = 2;
            rt::setToStart(ADR.KEY_NAME);
            continue;
        }
        ++done_;
        if (pass_ == 1) {
            finder_.count(address);
        } else {
            ++searched_;
            // The position is that of the record just read, so it has to be taken before the next
            // read.
            finder_.offer(address, [] { return rt::position(ADR.KEY_NAME); });
        }
    }
    return true;
}

// The finder gives up its addresses here, so a second call returns no groups.
std::vector<Group> FileSearch::groups()
{
    return finder_.groups();
}

std::string summaryOf(const std::vector<Group>& groups, long searched)
{
    long addresses = 0;
    for (const Group& group : groups)
        addresses += static_cast<long>(group.members.size());
    const std::string among = exchange::counted(searched, "address", "addresses") + " searched";
    if (groups.empty())
        return "No probable duplicates among " + among + ".";
    return exchange::counted(static_cast<long>(groups.size()), "group", "groups") + " of probable duplicates with " +
           exchange::counted(addresses, "address", "addresses") + "; " + among + ".";
}

} // namespace duplicates
