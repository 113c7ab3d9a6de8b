/*
 * Runs the duplicate search in steps over the address file. The first pass reads in name order and
 * hands each address with its record number to the finder, which then names the numbers worth a
 * second look. The second pass reads those again and offers them with their positions, after which
 * groups() can be asked for the result. Both passes share the record buffer and address_.
 */
#include "duplicates/file_search.h"

#include "data/adr.h"
#include "runtime/files/keyed_file.h"
#include "runtime/text/counted.h"

#include <algorithm>

namespace duplicates {

using data::ADR;

FileSearch::FileSearch() : counted_(rt::recordCount(ADR))
{
    finder_.expect(counted_);
}

// Addresses added during the search can take done_ past the first count: with 3000 counted and
// 3010 read this gives 3010, so the share stays within 100 percent.
long FileSearch::total() const
{
    return std::max(counted_, done_);
}

void FileSearch::takeBuffer()
{
    const data::AdrRecord& record = *ADR;
    address_.name.assign(record.NAME.clipView());
    address_.zusatz.assign(record.ZUSATZ.clipView());
    address_.strasse.assign(record.STRASSE.clipView());
    address_.plz.assign(record.PLZ.clipView());
    address_.ort.assign(record.ORT.clipView());
}

// False means either the end of the file or a failed read; step() tells them apart by failed_.
bool FileSearch::readOn(int addresses)
{
    if (!started_) {
        started_ = true;
        rt::setToStart(ADR.KEY_NAME);
    }
    for (int read = 0; read < addresses; ++read) {
        rt::readNext(ADR);
        if (rt::errorCode() != rt::error::NONE) {
            if (rt::errorCode() != rt::error::RECORD_NOT_AVAILABLE)
                failed_ = finished_ = true; // a read that fails ends the search; the error state says why
            else
                readThrough_ = true;
            return false;
        }
        ++done_;
        takeBuffer();
        finder_.sight(address_, rt::recordNumber(ADR.KEY_NAME));
    }
    return true;
}

bool FileSearch::readAgain(int addresses)
{
    for (int read = 0; read < addresses && readAgain_ < again_.size(); ++read) {
        // The index moves on before the error is looked at, so a deleted address is passed over
        // and not tried again.
        rt::rereadByNumber(ADR.KEY_NAME, again_[readAgain_++]);
        if (rt::errorCode() == rt::error::RECORD_NOT_FOUND)
            continue; // deleted by another workstation since
        if (rt::errorCode() != rt::error::NONE) {
            failed_ = finished_ = true;
            return false;
        }
        takeBuffer();
        finder_.offer(address_, rt::position(ADR.KEY_NAME));
    }
    if (readAgain_ < again_.size())
        return true;
    finished_ = true;
    // Clears what the last read may have left, such as the end of the file or a deleted record, so
    // that a completed search leaves no error behind.
    rt::setError(rt::error::NONE);
    return false;
}

bool FileSearch::step(int addresses)
{
    if (finished_)
        return false;
    if (!readThrough_) {
        if (readOn(addresses))
            return true;
        if (failed_)
            return false;
        // Reached once, when the first pass ends; the same step then goes straight on to the
        // second pass.
        again_ = finder_.sightingsDone();
    }
    return readAgain(addresses);
}

// The finder empties its store here, so a second call returns no groups.
std::vector<Group> FileSearch::groups()
{
    return finder_.groups();
}

std::string summaryOf(const std::vector<Group>& groups, long searched)
{
    long addresses = 0;
    for (const Group& group : groups)
        addresses += static_cast<long>(group.members.size());
    const std::string among = rt::counted(searched, "address", "addresses") + " searched";
    if (groups.empty())
        return "No probable duplicates among " + among + ".";
    return rt::counted(static_cast<long>(groups.size()), "group", "groups") + " of probable duplicates with " +
           rt::counted(addresses, "address", "addresses") + "; " + among + ".";
}

} // namespace duplicates
