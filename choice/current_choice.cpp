/*
 * Holds the one choice in force for the whole program and turns it into the conditions that the
 * file services apply to a thread's reads by name. A run takes the choice, which also gives its
 * count, reads, and releases it at the end. Counting any other choice goes the same way and
 * releases at once.
 */
#include "choice/current_choice.h"

#include "data/adr.h"

namespace choice {

namespace {
AddressChoice& held()
{
    static AddressChoice chosen;
    return chosen;
}
} // namespace

const AddressChoice& current()
{
    return held();
}

void choose(AddressChoice chosen)
{
    held() = std::move(chosen);
}

rt::RecordChoice recordChoiceOf(const AddressChoice& chosen)
{
    rt::RecordChoice conditions;
    if (!chosen.plzFrom.empty() || !chosen.plzTo.empty())
        conditions.ranges.push_back({"ADR:PLZ", chosen.plzFrom, chosen.plzTo});
    if (!chosen.city.empty())
        conditions.equal.push_back({"ADR:ORT", chosen.city});
    conditions.keyFrom = chosen.namesFrom;
    conditions.keyTo = chosen.namesTo;
    if (chosen.complete)
        conditions.filled = {"ADR:NAME", "ADR:STRASSE", "ADR:ORT"};
    return conditions;
}

long takeForThisThread()
{
    return takeForThisThread(current());
}

long takeForThisThread(const AddressChoice& chosen)
{
    rt::chooseRecords(data::ADR.KEY_NAME, recordChoiceOf(chosen));
    // All addresses are counted as every run counted them before.
    if (chosen.all())
        return rt::recordCount(data::ADR);
    return rt::chosenCount(data::ADR.KEY_NAME);
}

// The release lifts whatever choice the thread had taken before, so a run that counts in between
// must take its own again.
long countOf(const AddressChoice& chosen)
{
    const long count = takeForThisThread(chosen);
    releaseForThisThread();
    return count;
}

std::string chosenAddresses(long count)
{
    if (current().all())
        return {};
    return std::to_string(count) + (count == 1 ? " address of " : " addresses of ") + describe(current());
}

void releaseForThisThread()
{
    rt::chooseRecords(data::ADR.KEY_NAME, {});
}

} // namespace choice
