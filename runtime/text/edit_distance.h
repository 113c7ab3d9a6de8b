#pragma once
// How far apart two texts are: the edits (a byte put in, left out or
// replaced) that turn one into the other. Counted on bytes, which is what
// the callers compare: folded names and streets, and the words of a sheet's
// name, whose letters are mostly one byte each.

#include <string_view>

namespace rt {

// The edits counted up to limit + 1: anything more is limit + 1, which
// keeps the count short for texts that are far apart.
int editDistance(std::string_view a, std::string_view b, int limit);

// The edits, however many.
int editDistance(std::string_view a, std::string_view b);

} // namespace rt
