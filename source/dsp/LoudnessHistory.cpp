#include "LoudnessHistory.h"

#include <algorithm>
#include <cstddef>

namespace
{
constexpr auto writtenOf = GenerationCount::writtenOf;
constexpr auto generationOf = GenerationCount::generationOf;
}  // namespace

void LoudnessHistory::prepare()
{
    slots.allocateOnce ((size_t) kSlots);
    clear();
}

void LoudnessHistory::clear() noexcept
{
    count.clear();
}

void LoudnessHistory::append (Entry entry) noexcept
{
    auto* const ring = slots.get();

    if (ring == nullptr)
        return;

    // Release stores: a reader that sees any of them also sees the count
    // that says this slot is being written.
    const auto word = count.load (std::memory_order_relaxed);
    ring[writtenOf (word) % kSlots].store (entry);
    count.countOneMore (word);
}

void LoudnessHistory::copyEntries (const Slot* ring, std::uint64_t from, std::uint64_t to, std::vector<Entry>& out)
{
    out.reserve (out.size() + (size_t) (to - from));

    for (auto i = from; i < to; ++i)
        out.push_back (ring[i % kSlots].load());
}

bool LoudnessHistory::readSince (Cursor& cursor, std::vector<Entry>& out) const
{
    for (;;)
    {
        const auto before = count.load (std::memory_order_acquire);
        // Loaded after the count: an entry counted there was appended after
        // prepare published the ring, so the ring is there whenever anything
        // is to be copied (before the first prepare nothing is).
        const auto* const ring = slots.get();
        const auto written = writtenOf (before);
        const auto oldest = written > (std::uint64_t) kCapacity ? written - kCapacity : 0;
        const auto read = writtenOf (cursor.position);
        auto goesOn = generationOf (cursor.position) == generationOf (before) && read >= oldest && read <= written;

        if (! goesOn)
            out.clear();

        const auto start = out.size();
        const auto from = goesOn ? read : oldest;
        copyEntries (ring, from, written, out);

        const auto after = count.load (std::memory_order_relaxed);

        // A clear meanwhile: the copy may mix two runs.
        if (generationOf (after) != generationOf (before))
        {
            out.resize (start);
            continue;
        }

        // The writer may be storing entry writtenOf (after), over the
        // entry kSlots before it; older ones it has overwritten already.
        const auto firstIntact = writtenOf (after) >= (std::uint64_t) kCapacity ? writtenOf (after) - kCapacity : 0;

        if (from < firstIntact)
        {
            const auto lost = (std::ptrdiff_t) (std::min (firstIntact, written) - from);
            out.erase (out.begin() + (std::ptrdiff_t) start, out.begin() + (std::ptrdiff_t) start + lost);

            // The reader missed entries: it starts again from those intact.
            if (goesOn)
                out.erase (out.begin(), out.begin() + (std::ptrdiff_t) start);

            goesOn = false;
        }

        cursor.position = before;
        return goesOn;
    }
}
