// The published array's storage: an instance keeps an hour of history and a
// day of programme track, which must cost resident memory only as far as
// they are filled.
#include "dsp/LoudnessEntry.h"
#include "dsp/PublishedArray.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace
{
// The pages of `bytes` from `start` that are resident.
int residentPages (const void* start, std::size_t bytes)
{
    const auto page = (std::size_t) sysconf (_SC_PAGESIZE);
    const auto first = (std::uintptr_t) start / page * page;
    const auto length = (std::uintptr_t) start + bytes - first;
    std::vector<unsigned char> resident ((length + page - 1) / page);

    if (mincore ((void*) first, length, resident.data()) != 0)
        return -1;

    int n = 0;
    for (auto r : resident)
        n += r & 1;

    return n;
}

// Allocating brings in no page; a store brings in the page it lands in, and
// no other.
TEST (PublishedArray, TakesMemoryOnlyWhereWritten)
{
    constexpr std::size_t kSize = 1 << 16;  // 768 KiB
    PublishedArray<AtomicLoudnessEntry> array;
    array.allocateOnce (kSize);
    auto* const entries = array.get();
    ASSERT_NE (entries, nullptr);
    EXPECT_EQ (residentPages (entries, kSize * sizeof (AtomicLoudnessEntry)), 0);

    entries[kSize / 2].store ({ -23.0f, -24.0f, 0.5f });
    EXPECT_EQ (residentPages (entries, kSize * sizeof (AtomicLoudnessEntry)), 1);
    EXPECT_EQ (entries[kSize / 2].load().shortTerm, -24.0f);
}
}  // namespace
