#pragma once

#include <cstddef>

// Memory that the system hands out zeroed and leaves untouched until it is
// written: anonymous private pages, each of which takes resident memory only
// at its first write (a minor page fault, which zeroes one 4 KiB page).
// They are kept from huge pages, so that a first write never zeroes 2 MiB.
// Not on the audio thread.
namespace zeroedPages
{
// At least `bytes`, aligned to a page. Throws std::bad_alloc when the
// system has none to give.
void* allocate (std::size_t bytes);

// Gives back what allocate (bytes) returned.
void release (void* pages, std::size_t bytes) noexcept;
}  // namespace zeroedPages
