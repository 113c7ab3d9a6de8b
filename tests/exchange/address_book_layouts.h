#pragma once
// The columns of the CSV exports of the common address books, named as
// those programs name them, and the ways they write a file.

#include <string>
#include <vector>

namespace exchange_testing {

extern const std::vector<std::string> outlookEnglish;
extern const std::vector<std::string> outlookGerman;
extern const std::vector<std::string> google;
extern const std::vector<std::string> thunderbird;
extern const std::vector<std::string> kaddressbook;

// A cell in double quotes, its quotes doubled.
std::string csvQuoted(const std::string& cell);
// UTF-8 as UTF-16 little-endian with its mark, as "Unicode text" is saved.
std::string utf16le(const std::string& utf8);
// UTF-8 of Latin-1 letters as Windows-1252, as German Outlook writes.
std::string cp1252(const std::string& utf8);

} // namespace exchange_testing
