#include "runtime/text/edit_distance.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace rt {

int editDistance(std::string_view a, std::string_view b, int limit)
{
    if (a.size() > b.size())
        std::swap(a, b);
    if (b.size() - a.size() > static_cast<size_t>(limit))
        return limit + 1;
    // One row of the table of edits between the starts of a and b.
    std::vector<int> row(a.size() + 1);
    for (size_t i = 0; i <= a.size(); ++i)
        row[i] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
        int diagonal = row[0];
        row[0] = static_cast<int>(j);
        int smallest = row[0];
        for (size_t i = 1; i <= a.size(); ++i) {
            const int above = row[i];
            row[i] = std::min({above + 1, row[i - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
            smallest = std::min(smallest, row[i]);
        }
        if (smallest > limit)
            return limit + 1;
    }
    return std::min(row[a.size()], limit + 1);
}

int editDistance(std::string_view a, std::string_view b)
{
    // No two texts are further apart than the longer one is long.
    return editDistance(a, b, static_cast<int>(std::max(a.size(), b.size())));
}

} // namespace rt
