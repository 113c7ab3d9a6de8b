#pragma once
// While a PDF document is written, Qt's writer takes and frees a buffer of
// 16 MB for every page it compresses. The C library would give that memory
// back to the system at each free and fault it in again at the next page,
// which costs more than the page: a run of one envelope a page spends most
// of its time so. While one of these lives, freed memory of that size stays
// with the program for the next page; afterwards it goes back as before.

namespace rt {

class MemoryKeptForPages {
public:
    MemoryKeptForPages();
    ~MemoryKeptForPages();
    MemoryKeptForPages(const MemoryKeptForPages&) = delete;
    MemoryKeptForPages& operator=(const MemoryKeptForPages&) = delete;
};

} // namespace rt
