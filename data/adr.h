#pragma once
// The address record ADR and the address file's declaration.
//
// Every procedure thread has its own record buffer: ADR->NAME is the name
// in the calling thread's buffer. ADR itself is the file's declaration, as
// the file services take it, and ADR.KEY_NAME its one key.

#include "runtime/files/keyed_file.h"
#include "runtime/threads/threads.h"

namespace data {

struct AdrRecord : rt::RecordBuffer {
    rt::Text<40> NAME;    // the key field
    rt::Text<30> ZUSATZ;  // addition line
    rt::Text<40> STRASSE; // street
    rt::Text<5> PLZ;      // postal code: text, leading zeros and letters as typed
    rt::Text<25> ORT;     // city

    AdrRecord() = default;
    AdrRecord(const AdrRecord&) = default;
    AdrRecord& operator=(const AdrRecord&) = default;

    rt::FixedText& field(int index) override;
    int fieldCount() const override { return 5; }
    friend bool operator==(const AdrRecord& a, const AdrRecord& b);
};

class AdrFile : public rt::FileDeclaration {
public:
    AdrFile();
    const rt::KeyDeclaration& KEY_NAME;

    rt::RecordBuffer& recordBuffer() const override;
    AdrRecord& record() const;
    AdrRecord* operator->() const { return &record(); }
    AdrRecord& operator*() const { return record(); }
};

extern AdrFile ADR;

} // namespace data
