#include "ZeroedPages.h"

#include <new>

#include <sys/mman.h>

namespace zeroedPages
{
void* allocate (std::size_t bytes)
{
    auto* const pages = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    if (pages == MAP_FAILED)
        throw std::bad_alloc();

    // Only advice: where the system has no huge pages it fails, harmlessly.
    (void) madvise (pages, bytes, MADV_NOHUGEPAGE);
    return pages;
}

void release (void* pages, std::size_t bytes) noexcept
{
    if (pages != nullptr)
        (void) munmap (pages, bytes);
}
}  // namespace zeroedPages
