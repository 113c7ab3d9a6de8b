/*
 * Flattens groups of addresses into numbered rows for a list. at_ turns a row index into a group
 * and a member position through its checked at(), so an index out of range throws
 * std::out_of_range. at_ has to mirror groups_, so number() must run again once entries are
 * removed.
 */
#include "duplicates/group_rows.h"

namespace duplicates {

GroupRows::GroupRows(std::vector<Group> groups) : groups_(std::move(groups))
{
    number();
}

void GroupRows::number()
{
    at_.clear();
    for (size_t group = 0; group < groups_.size(); ++group)
        for (size_t member = 0; member < groups_[group].members.size(); ++member)
            at_.emplace_back(group, member);
}

GroupRow GroupRows::row(int index) const
{
    const auto [group, member] = at_.at(static_cast<size_t>(index));
    const Group& shown = groups_[group];
    GroupRow row;
    row.cells[0] = std::to_string(group + 1);
    for (int field = 0; field < FIELD_COUNT; ++field) {
        const std::string& text = duplicates::field(shown.members[member].address, field);
        row.cells[static_cast<size_t>(field) + 1] =
            shown.differs[static_cast<size_t>(field)] ? DIFFERS_MARK + text : text;
    }
    return row;
}

const Member& GroupRows::member(int index) const
{
    const auto [group, member] = at_.at(static_cast<size_t>(index));
    return groups_[group].members[member];
}

void GroupRows::changed(int index, const Address& address, std::string position)
{
    const auto [group, member] = at_.at(static_cast<size_t>(index));
    groups_[group].members[member] = {address, std::move(position)};
    // The row stays in its group even if the new address no longer fits there, so at_ remains
    // valid.
    markDifferences(groups_[group]);
}

void GroupRows::removed(int index)
{
    const auto [group, member] = at_.at(static_cast<size_t>(index));
    auto& members = groups_[group].members;
    members.erase(members.begin() + static_cast<long>(member));
    // Removing one of two members drops the whole group: two rows vanish and later groups move
    // down by one number.
    if (members.size() < 2)
        groups_.erase(groups_.begin() + static_cast<long>(group));
    else
        markDifferences(groups_[group]);
    number();
}

} // namespace duplicates
