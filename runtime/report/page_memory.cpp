#include "runtime/report/page_memory.h"

#include <cstdlib> // says whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rt {

namespace {
int& documentsOpen()
{
    static int open = 0;
    return open;
}

#if defined(__GLIBC__)
// Above the writer's buffers, two of which may be free at once.
constexpr int KEPT_BELOW = 20 << 20;
constexpr int TRIMMED_ABOVE = 48 << 20;
// glibc's own starting values.
constexpr int DEFAULT_THRESHOLD = 128 * 1024;
#endif
} // namespace

MemoryKeptForPages::MemoryKeptForPages()
{
#if defined(__GLIBC__)
    if (documentsOpen()++ == 0) {
        mallopt(M_MMAP_THRESHOLD, KEPT_BELOW);
        mallopt(M_TRIM_THRESHOLD, TRIMMED_ABOVE);
    }
#else
    ++documentsOpen();
#endif
}

MemoryKeptForPages::~MemoryKeptForPages()
{
#if defined(__GLIBC__)
    if (--documentsOpen() == 0) {
        mallopt(M_MMAP_THRESHOLD, DEFAULT_THRESHOLD);
        mallopt(M_TRIM_THRESHOLD, DEFAULT_THRESHOLD);
        malloc_trim(0);
    }
#else
    --documentsOpen();
#endif
}

} // namespace rt
