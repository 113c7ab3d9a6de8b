#pragma once
// A thread's choice of records in a key (see RecordChoice), as its reads
// and the count use it: queries that hold the choice's conditions, made
// once for each shape of choice (the fields it names), and the values the
// thread binds to them.

#include "runtime/files/open_files.h"
#include "runtime/files/record_access.h"

#include <optional>
#include <string>
#include <vector>

namespace rt::files {

// The queries a thread's reads in a key go through, with what to bind.
struct KeyQueries {
    KeyStatements* reads = nullptr;
    // Parameters from ?3 on; nothing binds the bound that nothing passes.
    std::vector<std::optional<std::string>> values;
    std::string choice; // the values as one text, to tell choices apart
    KeyBounds bounds;   // the key values the choice holds
    // How many records the choice holds, counted on the table alone: what
    // a run through the key must have read.
    Statement* countOnTable = nullptr;

    // Binds the choice's values; every query of the choice needs them
    // before its first step.
    void bind(Statement& query) const;
};

// The queries of the calling thread's reads in a key of an open file: the
// plain ones, or those of its choice. False, with the error set, when the
// choice's queries cannot be made.
bool keyQueries(OpenFile& open, const FileDeclaration& file, int key, KeyQueries& out);

} // namespace rt::files
