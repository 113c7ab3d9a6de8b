#include "runtime/files/server/copy_rows.h"

namespace rt::files::server {

namespace {

constexpr char SIGNATURE[] = "PGCOPY\n\377\r\n"; // and a zero byte: the terminator below

} // namespace

CopyRows::CopyRows(int columns) : columns_(columns)
{
    data_.append(SIGNATURE, sizeof SIGNATURE);
    put(0, 4); // flags: no row ids
    put(0, 4); // no header extension
}

void CopyRows::put(std::uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        data_.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void CopyRows::beginRow()
{
    put(static_cast<std::uint32_t>(columns_), 2);
}

void CopyRows::int4(std::int32_t value)
{
    put(4, 4);
    put(static_cast<std::uint32_t>(value), 4);
}

void CopyRows::bytes(std::string_view value)
{
    put(static_cast<std::uint32_t>(value.size()), 4);
    data_.append(value);
}

void CopyRows::finish()
{
    put(0xFFFF, 2); // a row of -1 values ends the data
}

} // namespace rt::files::server
