/*
 * Defines how the address record's fields are reached by index, and the one ADR object that
 * declares the file. Constructing ADR runs declareKeys, which fills in driver, fields and key
 * before KEY_NAME is bound; record() hands each thread its own buffer.
 */
#include "data/adr.h"

namespace data {

namespace {
rt::PerThread<AdrRecord> buffers;
} // namespace

rt::FixedText& AdrRecord::field(int index)
{
    switch (index) {
    case 0:
        return NAME;
    case 1:
        return ZUSATZ;
    case 2:
        return STRASSE;
    case 3:
        return PLZ;
    // Takes 4, and also every index outside 0 to 4, so a wrong index yields ORT rather than an
    // error.
    default:
        return ORT;
    }
}

bool operator==(const AdrRecord& a, const AdrRecord& b)
{
    return a.NAME == b.NAME && a.ZUSATZ == b.ZUSATZ && a.STRASSE == b.STRASSE && a.PLZ == b.PLZ &&
           a.ORT == b.ORT;
}

namespace {
const rt::KeyDeclaration& declareKeys(AdrFile& file)
{
    file.driver = "SQLite";
    file.name = "ADRESSEN";
    file.fields = {
        {"ADR:NAME", 40},
        {"ADR:ZUSATZ", 30},
        {"ADR:STRASSE", 40},
        {"ADR:PLZ", 5},
        {"ADR:ORT", 25},
    };
    rt::KeyDeclaration name;
    name.label = "ADR:KEY_NAME";
    // Counted from 1: the first entry of file.fields, ADR:NAME, which field() reaches as index 0.
    name.components = {1};
    name.ignoreCase = true;
    name.duplicates = true;
    name.file = &file;
    file.keys = {name};
    // KEY_NAME is a reference, so it is bound to the element kept in file.keys; the local `name`
    // is gone after the return.
    return file.keys.front();
}
} // namespace

AdrFile::AdrFile() : KEY_NAME(declareKeys(*this)) {}

rt::RecordBuffer& AdrFile::recordBuffer() const
{
    return record();
}

AdrRecord& AdrFile::record() const
{
    return buffers.get();
}

AdrFile ADR;

} // namespace data
