/*
 * Finds groups of probably equal addresses while holding few of them in memory. A first pass
 * stores only a hash of each address's folded key; sightingsDone or countingDone then cuts
 * counted_ down to the hashes that came more than once. Addresses offered after that are kept, and
 * groups() sorts them by key, has groupsOf compare the streets within each key, and returns the
 * groups in the order of their first members. counted_ changes its meaning between the passes, so
 * counting has to be finished before sharesAKey is asked.
 */
#include "duplicates/finder.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace duplicates {

namespace {

// Different keys may share a hash. That costs no more than a needless second look, because
// groups() compares the keys themselves.
std::uint64_t hashOf(const std::string& key)
{
    return std::hash<std::string>{}(key);
}

// Hashes in order, sooner than one sort of them all: spread by their top
// bits into a few thousand runs, each sorted while it is in the cache.
std::vector<std::uint64_t> sortedHashes(const std::vector<std::uint64_t>& hashes)
{
    constexpr int TOP_BITS = 12;
    const auto runOf = [](std::uint64_t hash) { return static_cast<size_t>(hash >> (64 - TOP_BITS)); };
    // One entry more than there are runs: run r is counted at r + 1, so the running sum leaves its
    // start at r and its end at r + 1. Runs of 2, 0 and 3 hashes give 0, 2, 2, 5.
    std::vector<size_t> starts((size_t{1} << TOP_BITS) + 1, 0);
    for (const std::uint64_t hash : hashes)
        ++starts[runOf(hash) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    // A copy that moves on as hashes are placed; starts must stay as it is for the sorting below.
    std::vector<size_t> next(starts.begin(), starts.end() - 1);
    std::vector<std::uint64_t> sorted(hashes.size());
    for (const std::uint64_t hash : hashes)
        sorted[next[runOf(hash)]++] = hash;
    // The runs already follow one another by their top bits, so sorting inside each puts the whole
    // in order.
    for (size_t run = 0; run + 1 < starts.size(); ++run)
        std::sort(sorted.begin() + static_cast<long>(starts[run]), sorted.begin() + static_cast<long>(starts[run + 1]));
    return sorted;
}

// Members joined into one group, each by its first.
class Joined {
public:
    explicit Joined(size_t count) : first_(count) { std::iota(first_.begin(), first_.end(), size_t{0}); }
    size_t firstOf(size_t i)
    {
        // Shortens the path while walking it: with 3 leading to 2, 2 to 1 and 1 to 0, asking for 3
        // makes it lead to 1 directly.
        while (first_[i] != i)
            i = first_[i] = first_[first_[i]];
        return i;
    }
    void join(size_t a, size_t b)
    {
        a = firstOf(a);
        b = firstOf(b);
        // The smaller index stays the first, so firstOf gives the lowest index of a group.
        if (a != b)
            first_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<size_t> first_;
};

} // namespace

// Compares the texts as stored, not folded, with those of the first member. One member that
// deviates is enough to mark the field.
void markDifferences(Group& group)
{
    for (int field = 0; field < FIELD_COUNT; ++field) {
        group.differs[static_cast<size_t>(field)] = false;
        for (const Member& member : group.members)
            if (duplicates::field(member.address, field) != duplicates::field(group.members.front().address, field))
                group.differs[static_cast<size_t>(field)] = true;
    }
}

void Finder::expect(long addresses)
{
    counted_.reserve(static_cast<size_t>(std::max(addresses, 0L)));
}

// An address with an empty key is not counted and so can never be found as repeated.
bool Finder::counts(const Address& address)
{
    foldAddress(address, folding_);
    if (folding_.key.empty())
        return false;
    counted_.push_back(hashOf(folding_.key));
    return true;
}

void Finder::count(const Address& address)
{
    counts(address);
}

void Finder::sight(const Address& address, std::int64_t number)
{
    if (numbers_.capacity() < counted_.capacity())
        numbers_.reserve(counted_.capacity());
    // A number is stored only when a hash was, so numbers_[i] belongs to counted_[i];
    // sightingsDone relies on this.
    if (counts(address))
        numbers_.push_back(number);
}

// Returns the numbers in the order of reading. Hashes 7, 3, 7, 9 sighted with numbers 1, 2, 3, 4
// leave 7 in counted_ and return 1 and 3.
std::vector<std::int64_t> Finder::sightingsDone()
{
    const std::vector<std::uint64_t> inOrder = std::move(counted_);
    keepRepeated(sortedHashes(inOrder));
    std::vector<std::int64_t> again;
    for (size_t i = 0; i < inOrder.size() && i < numbers_.size(); ++i)
        if (std::binary_search(counted_.begin(), counted_.end(), inOrder[i]))
            again.push_back(numbers_[i]);
    // Swapping with an empty vector gives the memory back, which clear() would not have to do.
    std::vector<std::int64_t>().swap(numbers_);
    return again;
}

void Finder::countingDone()
{
    keepRepeated(sortedHashes(counted_));
}

void Finder::keepRepeated(const std::vector<std::uint64_t>& sorted)
{
    std::vector<std::uint64_t> repeated;
    // Equal hashes are neighbours here, and each repeated one is taken once: 3, 7, 7, 7, 9 gives
    // 7. The result stays sorted, as the binary searches need.
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i] == sorted[i - 1] && (repeated.empty() || repeated.back() != sorted[i]))
            repeated.push_back(sorted[i]);
    counted_.swap(repeated); // the rest of the memory goes
}

bool Finder::sharesAKey(const Folded& folded) const
{
    return !folded.key.empty() && std::binary_search(counted_.begin(), counted_.end(), hashOf(folded.key));
}

void Finder::offer(const Address& address, std::string position)
{
    offer(address, [&position] { return std::move(position); });
}

std::vector<std::pair<long, Group>> Finder::groupsOf(std::vector<Kept*>& sameKey) const
{
    // Members of one street are one group at once; only the different
    // streets are compared, each with each.
    std::sort(sameKey.begin(), sameKey.end(), [](const Kept* a, const Kept* b) {
        return a->folded.street != b->folded.street ? a->folded.street < b->folded.street : a->order < b->order;
    });
    Joined joined(sameKey.size());
    std::vector<size_t> streets; // the first member of each street
    for (size_t i = 0; i < sameKey.size(); ++i) {
        if (i > 0 && sameKey[i]->folded.street == sameKey[i - 1]->folded.street) {
            joined.join(i - 1, i);
            continue;
        }
        // Likeness is passed on: if A is like B and B like C, all three become one group, even
        // where A and C alone would not match.
        for (size_t other : streets)
            if (probablySame(sameKey[other]->folded, sameKey[i]->folded))
                joined.join(other, i);
        streets.push_back(i);
    }
    // Indexed by the first member's place; the other places stay empty and are skipped below
    // together with single members.
    std::vector<std::vector<const Kept*>> byFirst(sameKey.size());
    for (size_t i = 0; i < sameKey.size(); ++i)
        byFirst[joined.firstOf(i)].push_back(sameKey[i]);
    std::vector<std::pair<long, Group>> groups;
    for (auto& members : byFirst) {
        if (members.size() < 2)
            continue;
        // The sort by street mixed the members, so their own order is restored before the first
        // one gives the group its place.
        std::sort(members.begin(), members.end(), [](const Kept* a, const Kept* b) { return a->order < b->order; });
        Group group;
        for (const Kept* kept : members)
            group.members.push_back(kept->member);
        markDifferences(group);
        groups.emplace_back(members.front()->order, std::move(group));
    }
    return groups;
}

std::vector<Group> Finder::groups()
{
    // These point into kept_, which must not change until the groups have been made.
    std::vector<Kept*> byKey;
    for (Kept& kept : kept_)
        byKey.push_back(&kept);
    std::sort(byKey.begin(), byKey.end(), [](const Kept* a, const Kept* b) {
        return a->folded.key != b->folded.key ? a->folded.key < b->folded.key : a->order < b->order;
    });
    // Each group with the order of its first member, to sort them by.
    std::vector<std::pair<long, Group>> found;
    // Each round takes one stretch of equal keys, from start up to but not including end; a key
    // that occurs once makes no group.
    for (size_t start = 0; start < byKey.size();) {
        size_t end = start + 1;
        while (end < byKey.size() && byKey[end]->folded.key == byKey[start]->folded.key)
            ++end;
        if (end - start >= 2) {
            std::vector<Kept*> sameKey(byKey.begin() + static_cast<long>(start), byKey.begin() + static_cast<long>(end));
            for (auto& group : groupsOf(sameKey))
                found.push_back(std::move(group));
        }
        start = end;
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Group> groups;
    for (auto& [order, group] : found)
        groups.push_back(std::move(group));
    kept_.clear();
    return groups;
}

} // namespace duplicates
