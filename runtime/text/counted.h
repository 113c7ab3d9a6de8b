#pragma once
// A count in the words of a summary: "1 address", "2 addresses". The
// summaries of imports, exports and the duplicate finder all say it so.

#include <string>

namespace rt {

std::string counted(long n, const std::string& one, const std::string& many);

} // namespace rt
