#pragma once
// The groups of probable duplicates as the window lists them: one row an
// address, group after group, each row with its group's number and the
// fields in which the group's addresses differ marked.

#include "duplicates/finder.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace duplicates {

// Put before a field in which the addresses of its group differ.
inline constexpr const char* DIFFERS_MARK = "\u2260 ";

struct GroupRow {
    std::array<std::string, 1 + FIELD_COUNT> cells; // the group's number, then the fields
    std::string column(int column) const { return cells.at(static_cast<size_t>(column - 1)); }
};

class GroupRows {
public:
    explicit GroupRows(std::vector<Group> groups);

    int rows() const { return static_cast<int>(at_.size()); }
    int groups() const { return static_cast<int>(groups_.size()); }
    GroupRow row(int index) const; // from 0
    const Member& member(int index) const;
    const std::vector<Group>& all() const { return groups_; }

    // The address of a row as it is stored now, after a change.
    void changed(int index, const Address& address, std::string position);
    // A row's address is gone; a group left with one address is no group.
    void removed(int index);

private:
    void number();
    std::vector<Group> groups_;
    std::vector<std::pair<size_t, size_t>> at_; // each row's group and member
};

} // namespace duplicates
