#pragma once
// Finding the groups of probable duplicates in a file of any size without
// comparing every pair: the key of every address is counted (8 bytes an
// address, released after), only the addresses whose key came more than
// once are kept, and only those that share a key are compared. Over
// addresses at hand, the caller goes through them twice in the same order:
//
//   Finder finder;
//   for (each address) finder.count(address);
//   finder.countingDone();
//   for (each address) finder.offer(address, itsPosition);
//   std::vector<Group> groups = finder.groups();
//
// Over a file, it reads the file once and finds again only the few
// addresses that share a key, by their record numbers (8 bytes more an
// address while it reads):
//
//   for (each address) finder.sight(address, itsNumber);
//   for (number : finder.sightingsDone()) finder.offer(itsAddress, itsPosition);

#include "duplicates/matching.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace duplicates {

struct Member {
    Address address;
    std::string position; // where the caller finds the address again
};

struct Group {
    std::vector<Member> members; // in the order they were offered
    // The fields in which the members do not all agree.
    std::array<bool, FIELD_COUNT> differs{};
};

// Marks the fields of a group that differ; again after a member changed.
void markDifferences(Group& group);

class Finder {
public:
    // Room for the keys of that many addresses, counted before the first.
    void expect(long addresses);
    void count(const Address& address);
    void countingDone();
    // Counts the address's key, keeping its number beside it.
    void sight(const Address& address, std::int64_t number);
    // Once every address was sighted: the numbers of those whose key came
    // more than once, in the order they were sighted, to be offered in
    // that order.
    std::vector<std::int64_t> sightingsDone();
    void offer(const Address& address, std::string position);
    // The same, where the position is worth asking for only when the
    // address is kept: positionOf() gives it.
    template <class PositionOf>
    void offer(const Address& address, PositionOf positionOf)
    {
        const long order = offered_++;
        Folded folded = foldedAddress(address);
        if (sharesAKey(folded))
            kept_.push_back({std::move(folded), {address, positionOf()}, order});
    }
    // Groups of two or more, in the order of their first member.
    std::vector<Group> groups();

    // Addresses kept as they were offered: those of the groups, and a few
    // that only share a key with another.
    size_t kept() const { return kept_.size(); }

private:
    bool sharesAKey(const Folded& folded) const;
    bool counts(const Address& address); // false for an address without a key
    void keepRepeated(const std::vector<std::uint64_t>& sorted); // the hashes that came twice, in counted_
    struct Kept {
        Folded folded;
        Member member;
        long order = 0;
    };
    // The groups among addresses of one key, each with its first's order.
    std::vector<std::pair<long, Group>> groupsOf(std::vector<Kept*>& sameKey) const;

    std::vector<std::uint64_t> counted_; // first every key's hash; then those that came twice
    std::vector<std::int64_t> numbers_;  // beside counted_, the sighted addresses' numbers
    std::vector<Kept> kept_;
    Folded folding_; // the address being counted, in the room the one before left
    long offered_ = 0;
};

} // namespace duplicates
