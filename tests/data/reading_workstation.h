#pragma once
// Another workstation in the middle of reading the address file: while it
// reads, nobody can commit a write.

#include <sqlite3.h>

namespace data_testing {

class ReadingWorkstation {
public:
    ReadingWorkstation(); // starts reading the address file in the working directory
    ~ReadingWorkstation();
    ReadingWorkstation(const ReadingWorkstation&) = delete;
    ReadingWorkstation& operator=(const ReadingWorkstation&) = delete;
    void finish(); // ends its read

private:
    sqlite3* db_ = nullptr;
};

} // namespace data_testing
